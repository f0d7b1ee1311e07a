# bash completion for imgfile(1):
#   imgfile ls [-l] [-a] IMAGE [NAME...] | get [--raw|--list [--force]] IMAGE NAME [HOSTFILE]
#   imgfile list [--force] HOSTFILE
#   imgfile put [--text|--ascii|--basic|--bin [--load ADDR]] [-f] IMAGE HOSTFILE [NAME]
#   imgfile rm IMAGE NAME... | mv IMAGE OLD NEW | attr IMAGE [+|-][w|p|v]... [NAME...]
#   imgfile mkfs [-f] IMAGE | info IMAGE | check IMAGE   (each also -d N)
#   on MS-DOS disks also: mkdir IMAGE PATH... | rmdir IMAGE PATH... and
#   attr IMAGE [+|-][r|h|s|a]... PATH...
# The command words first, then the command's options, file names for IMAGE
# and HOSTFILE, and the names of the files on the disk where a command takes
# them: the disk is listed by running the imgfile being completed ("ls" on
# the IMAGE already typed).

_imgfile_disk_names()
{
    local program=$1 image=$2
    shift 2
    "$program" ls "$@" -- "$image" 2>/dev/null | sed '$d' | while read -r name _; do
        printf '%s\n' "$name"
    done
}

_imgfile()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "ls get list put rm mv attr mkdir rmdir mkfs info check -h --help --version" -- "$cur")
        return
    fi

    local command=${COMP_WORDS[1]} options
    case $command in
        ls) options="-l -a -d" ;;
        get) options="--raw --list --force -d" ;;
        list) options="--force" ;;
        put) options="--text --ascii --basic --bin --load -f -d" ;;
        mkfs) options="-f -d" ;;
        rm | mv | attr | mkdir | rmdir | info | check) options="-d" ;;
        *) return ;;
    esac

    # The operands before the word being completed, and the -d option.
    local i word ended=no operands=() disk=()
    for ((i = 2; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $ended == no && ${#operands[@]} -eq 0 && $word == -* && $word != - ]]; then
            case $word in
                --) ended=yes ;;
                -d)
                    disk=(-d "${COMP_WORDS[i + 1]}")
                    ((i++))
                    ;;
                --load) ((i++)) ;;
            esac
            continue
        fi
        operands+=("$word")
    done
    local previous=${COMP_WORDS[COMP_CWORD - 1]}
    if [[ $previous == -d || $previous == --load ]] && ((${#operands[@]} == 0)); then
        return
    fi
    if [[ $ended == no && ${#operands[@]} -eq 0 && $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi

    local count=${#operands[@]} what=none
    case $command:$count in
        *:0) what=files ;;
        ls:* | rm:* | attr:* | rmdir:*) what=names ;;
        get:1 | mv:1) what=names ;;
        get:2 | put:1) what=files ;;
    esac
    if [[ $command == attr && $cur == [+-]* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "+w -w +p -p +v -v +r -r +h -h +s -s +a -a" -- "$cur")
        return
    fi
    case $what in
        files)
            compopt -o filenames 2>/dev/null || :
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
        names)
            local names
            names=$(_imgfile_disk_names "${COMP_WORDS[0]}" "${operands[0]}" "${disk[@]}")
            mapfile -t COMPREPLY < <(compgen -W "$names" -- "$cur")
            ;;
    esac
}

complete -F _imgfile imgfile
