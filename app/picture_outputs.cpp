#include "app/picture_outputs.h"

#include "app/program_stops.h"
#include "export/eps_writer.h"
#include "export/pcx_file.h"
#include "export/svg_picture.h"
#include "frontend/snap.h"
#include "host/files.h"
#include "host/options.h"
#include "pc/virtual_pc.h"

namespace app {

namespace {
int WriteWhole(const std::string& path, const std::string& bytes) {
  namespace files = host::files;
  files::File file;
  int error = files::Open(path, files::OpenMode::CreateTruncate, file);
  if (error != files::kOk) return error;
  error = files::WriteBytes(file, bytes.data(), bytes.size());
  const int close_error = files::Close(file);
  return error != files::kOk ? error : close_error;
}
}  // namespace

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
  for (const std::string& path : paths) {
    const int error = WriteWhole(path, PictureBytes(path, drive_letter, comment));
    if (error == host::files::kOk) continue;
    TextScreenForStop();
    StopOnResultsFileFailure(FileStopReason(path, "the picture cannot be written", error));
  }
}

}  // namespace app
