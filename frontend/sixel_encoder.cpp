// Sixel: DCS P1;P2;P3 q, then "Pan;Pad;Ph;Pv raster attributes, then
// "#n;2;r;g;b" defining colour register n in percent, then the picture in
// bands of six rows: "#n" selects a register, each character 63 + bits
// paints the six pixels of one column (bit 0 the top row) in it, "!count"
// repeats the next character, "$" returns to the band's first column and
// "-" moves to the next band. ST (ESC \) ends the image. P2 = 1 leaves the
// pixels no register paints as they were; every pixel here is painted.
#include "frontend/sixel_encoder.h"

#include <algorithm>

namespace frontend::sixel {

IndexedImage Scale(const uint8_t* source, int source_width, int source_height, int width, int height) {
  IndexedImage out{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  if (width >= source_width && height >= source_height) {  // enlarged: each pixel repeated
    std::vector<int> from_x(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) from_x[x] = static_cast<int>(static_cast<int64_t>(x) * source_width / width);
    for (int y = 0; y < height; ++y) {
      const uint8_t* line = source + static_cast<size_t>(static_cast<int64_t>(y) * source_height / height) * source_width;
      uint8_t* to = &out.pixels[static_cast<size_t>(y) * width];
      for (int x = 0; x < width; ++x) to[x] = line[from_x[x]] & 15;
    }
    return out;
  }
  // The picture's commonest colour is its background: it loses a tie.
  std::array<int64_t, 16> total{};
  for (size_t i = 0; i < static_cast<size_t>(source_width) * source_height; ++i) ++total[source[i] & 15];
  const auto background = static_cast<uint8_t>(std::max_element(total.begin(), total.end()) - total.begin());
  for (int y = 0; y < height; ++y) {
    const int y0 = static_cast<int>(static_cast<int64_t>(y) * source_height / height);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * source_height / height));
    for (int x = 0; x < width; ++x) {
      const int x0 = static_cast<int>(static_cast<int64_t>(x) * source_width / width);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * source_width / width));
      // The rarest colour of the span wins, so thin lines and text survive
      // a reduction; with one pixel in the span it is simply that pixel.
      std::array<int, 16> count{};
      uint8_t order[16] = {};
      int seen = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const uint8_t c = source[static_cast<size_t>(sy) * source_width + sx] & 15;
          if (count[c]++ == 0) order[seen++] = c;
        }
      }
      uint8_t best = order[0];
      for (int i = 1; i < seen; ++i) {
        const uint8_t c = order[i];
        if (count[c] < count[best] || (count[c] == count[best] && best == background)) best = c;
      }
      out.pixels[static_cast<size_t>(y) * width + x] = best;
    }
  }
  return out;
}

namespace {
void AppendNumber(std::string& out, int value) { out += std::to_string(value); }

int Percent(uint8_t value) { return (value * 100 + 127) / 255; }

// One run of the same sixel character: repeated with "!" when that is
// shorter.
void AppendRun(std::string& out, char sixel, int length) {
  if (length > 3) {
    out += '!';
    AppendNumber(out, length);
    out += sixel;
  } else {
    out.append(static_cast<size_t>(length), sixel);
  }
}
}  // namespace

void EncodeInto(const IndexedImage& image, const std::array<pc::Rgb8, 16>& colours, std::string& out) {
  out.clear();
  out += "\x1bP0;1;0q\"1;1;";
  AppendNumber(out, image.width);
  out += ';';
  AppendNumber(out, image.height);
  for (int n = 0; n < 16; ++n) {
    out += '#';
    AppendNumber(out, n);
    out += ";2;";
    AppendNumber(out, Percent(colours[n].red));
    out += ';';
    AppendNumber(out, Percent(colours[n].green));
    out += ';';
    AppendNumber(out, Percent(colours[n].blue));
  }
  // Per band: the six-bit mask of every column for every colour.
  std::vector<uint8_t> masks(static_cast<size_t>(16) * image.width);
  for (int top = 0; top < image.height; top += 6) {
    std::fill(masks.begin(), masks.end(), 0);
    std::array<bool, 16> used{};
    const int rows = std::min(6, image.height - top);
    for (int r = 0; r < rows; ++r) {
      const uint8_t* line = &image.pixels[static_cast<size_t>(top + r) * image.width];
      for (int x = 0; x < image.width; ++x) {
        const int c = line[x] & 15;
        masks[static_cast<size_t>(c) * image.width + x] |= static_cast<uint8_t>(1 << r);
        used[c] = true;
      }
    }
    bool first_colour = true;
    for (int c = 0; c < 16; ++c) {
      if (!used[c]) continue;
      if (!first_colour) out += '$';
      first_colour = false;
      out += '#';
      AppendNumber(out, c);
      const uint8_t* mask = &masks[static_cast<size_t>(c) * image.width];
      int end = image.width;  // columns past the last painted one are left out
      while (end > 0 && mask[end - 1] == 0) --end;
      for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && mask[x + run] == mask[x]) ++run;
        AppendRun(out, static_cast<char>(63 + mask[x]), run);
        x += run;
      }
    }
    if (top + 6 < image.height) out += '-';
  }
  out += "\x1b\\";
}

std::string Encode(const IndexedImage& image, const std::array<pc::Rgb8, 16>& colours) {
  std::string out;
  EncodeInto(image, colours, out);
  return out;
}

}  // namespace frontend::sixel
