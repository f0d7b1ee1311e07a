# bash completion for imgpeek(1):
#   imgpeek [--json] d88file
#   imgpeek [--json] d88file diskno
#   imgpeek --summary d88file
#   imgpeek [-s] d88file diskno track sector length outfile
# The options before d88file ("-s" for the read, "--json" and "--summary"
# for the listings, each once), file names for d88file and outfile, nothing
# for the numbers.

_imgpeek()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    local given=() i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            -s | --json | --summary) given+=("${COMP_WORDS[i]}") ;;
            *) break ;;
        esac
    done
    # The arguments after the options, counted from 1.
    local argument=$((COMP_CWORD - ${#given[@]}))
    local read=0 listing=0 option
    for option in "${given[@]}"; do
        case $option in
            -s) read=1 ;;
            *) listing=1 ;;
        esac
    done

    if ((argument == 1)); then
        local offered=() candidate
        ((listing)) || offered+=(-s)
        ((read)) || offered+=(--json --summary)
        for candidate in "${offered[@]}"; do
            [[ " ${given[*]} " == *" $candidate "* ]] ||
                mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "$candidate" -- "$cur")
        done
    fi
    if ((argument == 1 || (argument == 6 && !listing))); then  # d88file, outfile
        compopt -o filenames 2>/dev/null || :
        mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$cur")
    fi
}

complete -F _imgpeek imgpeek
