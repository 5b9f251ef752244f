#pragma once
// The keys of a finished graph: F2 saves the screen as a PCX image, F3
// prints it, F4 writes it as EPS, Esc or Enter leave. Then the graph is
// closed and each kind of file saved may be given a new name.
#include <string>

#include "export/export_failure.h"
#include "graph/palette.h"

namespace graph {

constexpr char kSavedPcxName[] = "Ratebox.pcx";
constexpr char kSavedEpsName[] = "ratebox.eps";

// The footer shown while a file is saved or printed, and so part of it.
extern const char kMakerInformationLine[];

// With the graph open. Immediate (an unattended run) closes it at once and
// asks nothing. drive_letter and comment are the first curve's, for the
// PCX trailer. On return graphics is off, unless a save or the printout
// failed: then the failure is answered at once, the graph still on the
// screen, for the program to stop on.
exporter::ExportFailure OfferGraphActions(const Palettes& palettes, bool immediate, char drive_letter,
                                          const std::string& comment);

// The value of the next digit key typed.
int ReadDigitKey();

// The name prompts on the text screen; saved_name is the file to rename.
void AskPcxName(const std::string& saved_name);
void AskEpsName(const std::string& saved_name);

}  // namespace graph
