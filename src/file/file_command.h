// imgfile's command line: the command word, its options and operands.
#pragma once

int runFileCommand(int argc, char** argv);
