// Checks that a program's result reached the user: a listing or a result
// line that never arrived is a failure, not a success, on standard output
// and on standard error alike.
#pragma once

#include <cstdio>

#include "command/exit_status.h"

// Where the result line goes for an output path: standard error when the
// output itself is standard output, so the line stays out of the bytes.
std::FILE* resultStreamFor(const char* outputPath);

// Flushes standard output; false when it or an earlier write failed.
bool standardOutputComplete();

// The status to end with after the result line on standard output:
// `failure`, with the message printed, when standard output did not take it.
ExitStatus endAfterResultLine(ExitStatus failure);

// The same for a result line written to `stream`, standard output or
// standard error. A line lost on standard error gives `failure` with no
// message, since there is nowhere left to print one.
ExitStatus endAfterResultLine(std::FILE* stream, ExitStatus failure);

// For a program whose result line may go to either stream: standard output
// must have taken everything written to it (else the message, and
// `failure`), and standard error every line written to it.
ExitStatus endAfterResultLines(ExitStatus failure);

// Makes sure descriptors 0, 1 and 2 are open, so that no file a program
// opens takes the number of a closed standard stream and receives what is
// written to that stream. A closed one is opened on /dev/null the other way
// round (standard output and standard error for reading), so that writing
// to it still fails as on a closed descriptor. Call first thing in main.
void keepStandardStreamsApart();
