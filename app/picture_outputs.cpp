#include "app/picture_outputs.h"

#include "app/program_stops.h"
#include "export/eps_writer.h"
#include "export/pcx_file.h"
#include "export/svg_picture.h"
#include "frontend/snap.h"
#include "host/whole_file.h"
#include "host/options.h"
#include "pc/virtual_pc.h"

namespace app {

std::string PictureBytes(const std::string& path, char drive_letter, const std::string& comment) {
  switch (host::PictureFormatOf(path)) {
    case host::PictureFormat::Png: {
      const std::vector<uint8_t> png = frontend::FramePng();
      return std::string(png.begin(), png.end());
    }
    case host::PictureFormat::Svg: return exporter::SvgOfScreen();
    case host::PictureFormat::Pcx: return exporter::EncodePcxFile(pc::machine.frame.data(), drive_letter, comment);
    case host::PictureFormat::Eps: return exporter::EpsOfScreen();
    case host::PictureFormat::None: break;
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
