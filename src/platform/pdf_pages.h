#pragma once

#include <string>

#include "platform/printed_pages.h"

namespace vtx {

// The pages of a job as a PDF document, each sheet of the printer's page
// length and width (wider where a line needs it), the text in a fixed-pitch
// font at the job's pitch and six lines an inch, the graphics in black at
// their place and resolution. Empty for a job without
// pages or when the document could not be made.
std::string PdfOfJob(const PrintedJob& job);

}  // namespace vtx
