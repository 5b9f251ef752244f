/*
 * Saves the graph on screen to files, the format of each chosen by its extension. WriteRunPictures
 * takes the paths in order, has PictureBytes encode the present screen for each, and stops the
 * program at the first file that cannot be written, leaving the later ones unwritten.
 * PictureFormatOf makes the choice in one place.
 */
#include "app/picture_outputs.h"

#include "app/program_stops.h"
#include "export/eps_writer.h"
#include "export/pcx_file.h"
#include "export/svg_picture.h"
#include "frontend/snap.h"
#include "host/whole_file.h"
#include "pc/virtual_pc.h"

#include <cctype>

namespace app {

PictureFormat PictureFormatOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  // A slash after the last dot means that the dot belongs to a folder: "run.d/graph" has no
  // extension and gives None.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return PictureFormat::None;
  std::string extension = path.substr(dot + 1);
  // The case of the extension does not matter, so "A.PNG" is a PNG. The cast is needed because
  // tolower is undefined for negative char values.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "png") return PictureFormat::Png;
  if (extension == "svg") return PictureFormat::Svg;
  if (extension == "pcx") return PictureFormat::Pcx;
  if (extension == "eps") return PictureFormat::Eps;
  return PictureFormat::None;
}

std::string PictureBytes(const std::string& path, char drive_letter, const std::string& comment) {
  switch (PictureFormatOf(path)) {
    case PictureFormat::Png: {
      const std::vector<uint8_t> png = frontend::FramePng();
      return std::string(png.begin(), png.end());
    }
    case PictureFormat::Svg: return exporter::SvgOfScreen();
    // Only the PCX encoder is handed the drive letter and comment; the other formats ignore both
    // arguments.
    case PictureFormat::Pcx: return exporter::EncodePcxFile(pc::machine.frame.data(), drive_letter, comment);
    case PictureFormat::Eps: return exporter::EpsOfScreen();
    case PictureFormat::None: break;
  }
  return {};
}

void WriteRunPictures(const std::vector<std::string>& paths, char drive_letter, const std::string& comment) {
  // Each file appears whole or not at all: a failed write leaves the
  // earlier picture of that name as it was.
  for (const std::string& path : paths) {
    const host::files::WholeFileResult written = host::files::WriteWholeFile(path, PictureBytes(path, drive_letter, comment));
    if (written.Ok()) continue;
    TextScreenForStop();
    StopOnResultsFileFailure("cannot write the picture " + path + ": " + written.Reason());
  }
}

}  // namespace app
