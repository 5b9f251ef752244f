// A PCX file of any bytes, as the viewer takes it: the header classified,
// and the image data decoded and drawn into a 640 x 480 frame when the
// viewer would draw it. The data comes in reads of changing sizes.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "export/pcx_file.h"
#include "export/pcx_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < exporter::kPcxHeaderBytes) return 0;
  const exporter::PcxHeader header = exporter::UnpackPcxHeader(data);
  const exporter::PcxKind kind = exporter::ClassifyPcx(header);
  (void)exporter::PcxDisplayPalette(header);
  if (kind == exporter::PcxKind::NotPcx || kind == exporter::PcxKind::WrongHeight) return 0;

  const uint8_t* image = data + exporter::kPcxHeaderBytes;
  const size_t image_bytes = size - exporter::kPcxHeaderBytes;
  size_t position = 0;
  size_t reads = 0;
  const exporter::PcxReadFn read = [&](uint8_t* buffer, size_t capacity, size_t& got) {
    // Short reads now and then, as a file on a slow device gives them.
    const size_t step = (++reads % 3 == 0) ? 7 : capacity;
    got = std::min({capacity, step, image_bytes - position});
    std::memcpy(buffer, image + position, got);
    position += got;
    return 0;
  };
  std::vector<uint8_t> frame(640 * 480, 0);
  if (exporter::DrawPcxImage(header, read, frame.data()) != 0) std::abort();
  for (const uint8_t pixel : frame)
    if (pixel > 15) std::abort();
  return 0;
}
