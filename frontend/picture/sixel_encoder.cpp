// Sixel: DCS P1;P2;P3 q, then "Pan;Pad;Ph;Pv raster attributes, then
// "#n;2;r;g;b" defining colour register n in percent, then the picture in
// bands of six rows: "#n" selects a register, each character 63 + bits
// paints the six pixels of one column (bit 0 the top row) in it, "!count"
// repeats the next character, "$" returns to the band's first column and
// "-" moves to the next band. ST (ESC \) ends the image. P2 = 1 leaves the
// pixels no register paints as they were; every pixel here is painted.
#include "frontend/picture/sixel_encoder.h"

#include <algorithm>

namespace frontend::picture {

IndexedImage Scale(const uint8_t* source, int source_width, int source_height, int width, int height) {
  IndexedImage out{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  std::vector<int> from_x(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) from_x[x] = static_cast<int>(static_cast<int64_t>(x) * source_width / width);
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = source + static_cast<size_t>(static_cast<int64_t>(y) * source_height / height) * source_width;
    uint8_t* to = &out.pixels[static_cast<size_t>(y) * width];
    for (int x = 0; x < width; ++x) to[x] = line[from_x[x]] & 15;
  }
  return out;
}

namespace {
// How much of each source pixel along one axis a result pixel covers, in
// parts of kWhole: result pixel i covers source [i * source / size,
// (i + 1) * source / size).
constexpr int kWhole = 256;
struct Share {
  int from = 0;
  std::vector<int> parts;  // for from, from + 1, ...
};

std::vector<Share> Shares(int source_size, int size) {
  std::vector<Share> shares(static_cast<size_t>(size));
  for (int i = 0; i < size; ++i) {
    // In units of 1 / size of a source pixel.
    const int64_t begin = static_cast<int64_t>(i) * source_size, end = begin + source_size;
    Share& share = shares[static_cast<size_t>(i)];
    share.from = static_cast<int>(begin / size);
    for (int64_t s = share.from; s * size < end; ++s) {
      const int64_t covered = std::min(end, (s + 1) * size) - std::max(begin, s * size);
      share.parts.push_back(static_cast<int>(covered * kWhole / source_size));
    }
  }
  return shares;
}

// Blends are kept to 4 bits a channel, which is finer than a shrunk letter
// needs and keeps the registers within what terminals offer.
int BlendKey(int red, int green, int blue) { return (red >> 4) << 8 | (green >> 4) << 4 | (blue >> 4); }
pc::Rgb8 KeyColour(int key) {
  return pc::Rgb8{static_cast<uint8_t>((key >> 8) * 17), static_cast<uint8_t>(((key >> 4) & 15) * 17),
                  static_cast<uint8_t>((key & 15) * 17)};
}

uint8_t Nearest(const std::vector<pc::Rgb8>& colours, int red, int green, int blue) {
  size_t best = 0;
  int best_distance = 1 << 30;
  for (size_t i = 0; i < colours.size(); ++i) {
    const int dr = colours[i].red - red, dg = colours[i].green - green, db = colours[i].blue - blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}
}  // namespace

Reduced Reduce(const uint8_t* source, int source_width, int source_height, const std::array<pc::Rgb8, 16>& colours,
               int width, int height) {
  Reduced out;
  out.image = IndexedImage{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  out.colours.assign(colours.begin(), colours.end());
  const std::vector<Share> across = Shares(source_width, width), down = Shares(source_height, height);
  std::vector<int> register_of_key(4096, -1);
  for (int y = 0; y < height; ++y) {
    const Share& rows = down[static_cast<size_t>(y)];
    for (int x = 0; x < width; ++x) {
      const Share& columns = across[static_cast<size_t>(x)];
      int64_t red = 0, green = 0, blue = 0, total = 0;
      int first = -1;
      bool one_colour = true;
      for (size_t r = 0; r < rows.parts.size(); ++r) {
        const int sy = std::min(source_height - 1, rows.from + static_cast<int>(r));
        const uint8_t* line = source + static_cast<size_t>(sy) * source_width;
        for (size_t c = 0; c < columns.parts.size(); ++c) {
          const int weight = rows.parts[r] * columns.parts[c];
          if (weight == 0) continue;
          const int sx = std::min(source_width - 1, columns.from + static_cast<int>(c));
          const int index = line[sx] & 15;
          if (first < 0) first = index;
          one_colour = one_colour && index == first;
          red += int64_t{weight} * colours[index].red;
          green += int64_t{weight} * colours[index].green;
          blue += int64_t{weight} * colours[index].blue;
          total += weight;
        }
      }
      uint8_t& pixel = out.image.pixels[static_cast<size_t>(y) * width + x];
      if (one_colour || total == 0) {
        pixel = static_cast<uint8_t>(std::max(first, 0));
        continue;
      }
      const int r8 = static_cast<int>(red / total), g8 = static_cast<int>(green / total),
                b8 = static_cast<int>(blue / total);
      const int key = BlendKey(r8, g8, b8);
      int& slot = register_of_key[static_cast<size_t>(key)];
      if (slot < 0) {
        if (static_cast<int>(out.colours.size()) < kMaxRegisters) {
          slot = static_cast<int>(out.colours.size());
          out.colours.push_back(KeyColour(key));
        } else {
          slot = Nearest(out.colours, r8, g8, b8);  // rare: a many-coloured picture
        }
      }
      pixel = static_cast<uint8_t>(slot);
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

void EncodeSixelInto(const IndexedImage& image, std::span<const pc::Rgb8> colours, std::string& out) {
  const int registers = static_cast<int>(std::min<size_t>(colours.size(), kMaxRegisters));
  out.clear();
  out += "\x1bP0;1;0q\"1;1;";
  AppendNumber(out, image.width);
  out += ';';
  AppendNumber(out, image.height);
  for (int n = 0; n < registers; ++n) {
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
  std::vector<uint8_t> masks(static_cast<size_t>(registers) * image.width);
  std::vector<bool> used(static_cast<size_t>(registers));
  for (int top = 0; top < image.height; top += 6) {
    const int rows = std::min(6, image.height - top);
    for (int r = 0; r < rows; ++r) {
      const uint8_t* line = &image.pixels[static_cast<size_t>(top + r) * image.width];
      for (int x = 0; x < image.width; ++x) {
        const int c = std::min<int>(line[x], registers - 1);
        masks[static_cast<size_t>(c) * image.width + x] |= static_cast<uint8_t>(1 << r);
        used[c] = true;
      }
    }
    bool first_colour = true;
    for (int c = 0; c < registers; ++c) {
      if (!used[c]) continue;
      if (!first_colour) out += '$';
      first_colour = false;
      out += '#';
      AppendNumber(out, c);
      uint8_t* mask = &masks[static_cast<size_t>(c) * image.width];
      int end = image.width;  // columns past the last painted one are left out
      while (end > 0 && mask[end - 1] == 0) --end;
      for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && mask[x + run] == mask[x]) ++run;
        AppendRun(out, static_cast<char>(63 + mask[x]), run);
        x += run;
      }
      std::fill(mask, mask + image.width, uint8_t{0});  // only the used colours are cleared
      used[c] = false;
    }
    if (top + 6 < image.height) out += '-';
  }
  out += "\x1b\\";
}

std::string EncodeSixel(const IndexedImage& image, const std::array<pc::Rgb8, 16>& colours) {
  std::string out;
  EncodeSixelInto(image, std::span<const pc::Rgb8>(colours), out);
  return out;
}

}  // namespace frontend::picture
