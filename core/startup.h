#pragma once
// What every program of the suite does once at start, right after its
// application object is made (which sets the C library's locale from the
// environment):
//  - the C library's numeric locale is "C". The suite takes its decimal
//    separator from QLocale; the libraries below it (the spreadsheet writer
//    among them) print numbers with the C library, and a file format needs a
//    decimal point there whatever the user's locale.
//  - the C library's messages locale is "C" too: the system's reasons quoted
//    in the suite's messages ("No space left on device") are in the language
//    of the suite's own texts, whatever the user's locale.
//  - SIGXFSZ is ignored, so a write beyond the file size limit fails with
//    "File too large" and is reported like a full disk instead of ending the
//    program.
namespace kor {

void startProcess();

// The options a program answers before anything else, as its first argument:
// "--version" prints the program's name and the suite's version, and, when
// usage is given, "--help" or "-h" prints it. Returns true when one was
// answered (the program then ends with 0); a window program thus never takes
// them for a file name.
bool answerStandardOption(int argc, char** argv, const char* program, const char* usage);

}  // namespace kor
