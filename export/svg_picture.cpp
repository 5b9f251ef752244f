#include "export/svg_picture.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "cp437/cp437.h"

namespace exporter {

namespace {

using pc::drawing::Clip;
using pc::drawing::Kind;
using pc::drawing::Primitive;

constexpr int kWidth = pc::kGraphicsWidth;
constexpr int kHeight = pc::kGraphicsHeight;
// The screen font's cells are 8 x 8, its capitals 7 pixels high; a
// monospace font at 10 pixels has capitals of about that height. Each
// character is placed at its own cell (an x for every one), so a text has
// the screen's width in every renderer, whatever its font's advance.
constexpr int kCellPx = 8;
constexpr int kFontPx = 10;
constexpr int kBaselineFromTop = 7;

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string Colour(const std::array<pc::Rgb8, 16>& colours, int number) {
  const pc::Rgb8& c = colours[static_cast<size_t>(number & 15)];
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
  return text;
}

std::string Escaped(const std::string& codes) {
  std::string out;
  for (const char code : codes) {
    const std::string utf8 = cp437::Utf8(static_cast<uint8_t>(code), false);
    if (utf8 == "&") out += "&amp;";
    else if (utf8 == "<") out += "&lt;";
    else if (utf8 == ">") out += "&gt;";
    else out += utf8;
  }
  return out;
}

bool FullScreen(const Clip& clip) {
  return clip.left <= 0 && clip.top <= 0 && clip.right >= kWidth - 1 && clip.bottom >= kHeight - 1;
}

bool SameClip(const Clip& a, const Clip& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The runs of a line pattern, drawn first, for a dash array: on, off, on, ...
std::vector<int> PatternRuns(uint16_t pattern) {
  std::vector<int> runs;
  bool on = true;
  int length = 0;
  for (int bit = 15; bit >= 0; --bit) {
    const bool set = (pattern >> bit) & 1;
    if (set != on) {
      runs.push_back(length);
      on = set;
      length = 0;
    }
    ++length;
  }
  runs.push_back(length);
  if (runs.size() % 2 == 1) runs.push_back(0);
  return runs;
}

// A solid line's path through the middle of its end pixels.
std::string SolidSegment(const Primitive& p, bool continues) {
  return (continues ? " L" : (std::string(" M") + Number(p.x1 + 0.5) + " " + Number(p.y1 + 0.5) + " L")) +
         Number(p.x2 + 0.5) + " " + Number(p.y2 + 0.5);
}

class Writer {
 public:
  explicit Writer(const std::array<pc::Rgb8, 16>& colours) : colours_(colours) {}

  std::string Document(const std::vector<Primitive>& drawn) {
    // The labels go last, over everything, as they stand on the screen.
    std::vector<Primitive> shapes, labels;
    for (const Primitive& p : drawn) (p.kind == Kind::Text && p.outlined ? labels : shapes).push_back(p);
    std::string body;
    Shapes(shapes, body);
    Shapes(labels, body);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" width=\"" + std::to_string(kWidth) +
           "\" height=\"" + std::to_string(kHeight) + "\" viewBox=\"0 0 " + std::to_string(kWidth) + " " +
           std::to_string(kHeight) + "\" shape-rendering=\"crispEdges\">\n";
    if (!clip_defs_.empty() || !label_defs_.empty()) svg += "<defs>\n" + clip_defs_ + label_defs_ + "</defs>\n";
    svg += "<rect width=\"" + std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) + "\" fill=\"" +
           Colour(colours_, 0) + "\"/>\n";
    return svg + body + "</svg>\n";
  }

 private:
  // The primitives in their order, each run of one clip in a group of it.
  void Shapes(const std::vector<Primitive>& drawn, std::string& body) {
    for (size_t at = 0; at < drawn.size();) {
      const Clip& clip = drawn[at].clip;
      size_t end = at;
      while (end < drawn.size() && SameClip(drawn[end].clip, clip)) ++end;
      const bool clipped = !FullScreen(clip);
      if (clipped) body += "<g clip-path=\"url(#" + ClipId(clip) + ")\">\n";
      for (size_t k = at; k < end;) k = Shape(drawn, k, end, body);
      if (clipped) body += "</g>\n";
      at = end;
    }
  }

  std::string ClipId(const Clip& clip) {
    const auto key = std::make_tuple(clip.left, clip.top, clip.right, clip.bottom);
    auto found = clip_ids_.find(key);
    if (found != clip_ids_.end()) return found->second;
    const std::string id = "clip" + std::to_string(clip_ids_.size() + 1);
    clip_ids_[key] = id;
    clip_defs_ += "<clipPath id=\"" + id + "\"><rect x=\"" + std::to_string(clip.left) + "\" y=\"" +
                  std::to_string(clip.top) + "\" width=\"" + std::to_string(clip.right - clip.left + 1) +
                  "\" height=\"" + std::to_string(clip.bottom - clip.top + 1) + "\"/></clipPath>\n";
    return id;
  }

  // Writes the primitive at k, with those after it that join it into one
  // element; answers the index after them.
  size_t Shape(const std::vector<Primitive>& drawn, size_t k, size_t end, std::string& out) {
    const Primitive& p = drawn[k];
    switch (p.kind) {
      case Kind::Line:
        if (ThinSolid(p)) return SolidLines(drawn, k, end, out);
        SingleLine(p, out);
        return k + 1;
      case Kind::Pixel: return Pixels(drawn, k, end, out);
      case Kind::Erase:
        out += "<rect x=\"" + std::to_string(std::min(p.x1, p.x2)) + "\" y=\"" + std::to_string(std::min(p.y1, p.y2)) +
               "\" width=\"" + std::to_string(std::abs(p.x2 - p.x1) + 1) + "\" height=\"" +
               std::to_string(std::abs(p.y2 - p.y1) + 1) + "\" fill=\"" + Colour(colours_, 0) + "\"/>\n";
        return k + 1;
      case Kind::Text: Text(p, out); return k + 1;
      case Kind::Picture: Picture(p, out); return k + 1;
    }
    return k + 1;
  }

  static bool ThinSolid(const Primitive& p) { return p.pattern == 0xFFFF && p.thickness == 1; }

  // Thin solid lines of one colour drawn one after another make one path; a
  // line that starts where the one before ended continues it. Square ends
  // half a pixel long cover the end pixels exactly.
  size_t SolidLines(const std::vector<Primitive>& drawn, size_t k, size_t end, std::string& out) {
    const Primitive& first = drawn[k];
    std::string d = SolidSegment(first, false);
    size_t next = k + 1;
    for (; next < end; ++next) {
      const Primitive& p = drawn[next];
      if (p.kind != Kind::Line || !ThinSolid(p) || p.colour != first.colour) break;
      const Primitive& before = drawn[next - 1];
      d += SolidSegment(p, before.x2 == p.x1 && before.y2 == p.y1);
    }
    out += "<path d=\"" + d.substr(1) + "\" fill=\"none\" stroke=\"" + Colour(colours_, first.colour) +
           "\" stroke-width=\"1\" stroke-linecap=\"square\" stroke-linejoin=\"miter\"/>\n";
    return next;
  }

  // A patterned or thick line: from the first pixel's outer edge to the
  // last one's (a thick line is thick across, not longer), its dashes
  // measured in the pixels the screen steps along its longer axis.
  void SingleLine(const Primitive& p, std::string& out) {
    const double dx = p.x2 - p.x1, dy = p.y2 - p.y1;
    const double steps = std::max(std::abs(dx), std::abs(dy));
    const double length = std::sqrt(dx * dx + dy * dy);
    const double unit = steps > 0 ? length / steps : 1;
    const double ux = steps > 0 ? dx / length : 1, uy = steps > 0 ? dy / length : 0;
    const double half = unit / 2;
    std::string dashes;
    if (p.pattern != 0xFFFF)
      for (const int run : PatternRuns(p.pattern)) dashes += (dashes.empty() ? "" : " ") + Number(run * unit);
    out += "<path d=\"M" + Number(p.x1 + 0.5 - ux * half) + " " + Number(p.y1 + 0.5 - uy * half) + " L" +
           Number(p.x2 + 0.5 + ux * half) + " " + Number(p.y2 + 0.5 + uy * half) + "\" fill=\"none\" stroke=\"" +
           Colour(colours_, p.colour) + "\" stroke-width=\"" + std::to_string(p.thickness) +
           "\" stroke-linecap=\"butt\"" + (dashes.empty() ? "" : " stroke-dasharray=\"" + dashes + "\"") + "/>\n";
  }

  // Pixels of one colour drawn one after another: one path of unit squares.
  size_t Pixels(const std::vector<Primitive>& drawn, size_t k, size_t end, std::string& out) {
    const uint8_t colour = drawn[k].colour;
    std::string d;
    size_t next = k;
    for (; next < end && drawn[next].kind == Kind::Pixel && drawn[next].colour == colour; ++next)
      d += "M" + std::to_string(drawn[next].x1) + " " + std::to_string(drawn[next].y1) + "h1v1h-1z";
    out += "<path d=\"" + d + "\" fill=\"" + Colour(colours_, colour) + "\"/>\n";
    return next;
  }

  // Each character in a span of its own at its cell's x (renderers that
  // take no list of positions take a span's). A label is a text defined
  // once and used twice: stroked in the background two pixels wide (one
  // pixel either side of its letters' edges), then its letters over that
  // (rather than paint-order, which not every renderer follows).
  void Text(const Primitive& p, std::string& out) {
    if (!p.outlined) {
      out += TextElement(p, " fill=\"" + Colour(colours_, p.colour) + "\"");
      return;
    }
    const std::string id = "label" + std::to_string(++labels_);
    label_defs_ += TextElement(p, " id=\"" + id + "\"");
    const std::string use = "<use href=\"#" + id + "\" xlink:href=\"#" + id + "\"";
    const std::string background = Colour(colours_, 0);
    out += use + " fill=\"" + background + "\" stroke=\"" + background +
           "\" stroke-width=\"2\" stroke-linejoin=\"round\"/>\n";
    out += use + " fill=\"" + Colour(colours_, p.colour) + "\"/>\n";
  }

  static std::string TextElement(const Primitive& p, const std::string& attributes) {
    std::string place;
    int start = 0;
    if (p.upward) {
      place = "transform=\"translate(" + std::to_string(p.x1 + kBaselineFromTop) + " " + std::to_string(p.y2 + 1) +
              ") rotate(-90)\" y=\"0\"";
    } else {
      start = p.x1;
      place = "y=\"" + std::to_string(p.y1 + kBaselineFromTop) + "\"";
    }
    std::string out = "<text" + attributes + " " + place + " font-family=\"monospace\" font-weight=\"bold\" font-size=\"" +
                      std::to_string(kFontPx) + "\" xml:space=\"preserve\">";
    for (size_t i = 0; i < p.text.size(); ++i)
      out += "<tspan x=\"" + std::to_string(start + kCellPx * static_cast<int>(i)) + "\">" +
             Escaped(p.text.substr(i, 1)) + "</tspan>";
    return out + "</text>\n";
  }

  // A stored picture: for each colour, its horizontal runs as one path.
  void Picture(const Primitive& p, std::string& out) {
    const int width = p.x2 - p.x1 + 1, height = p.y2 - p.y1 + 1;
    std::array<std::string, 16> runs;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width;) {
        const uint8_t colour = p.pixels[static_cast<size_t>(y * width + x)] & 15;
        int run = 1;
        while (x + run < width && (p.pixels[static_cast<size_t>(y * width + x + run)] & 15) == colour) ++run;
        runs[colour] += "M" + std::to_string(p.x1 + x) + " " + std::to_string(p.y1 + y) + "h" + std::to_string(run) +
                        "v1h-" + std::to_string(run) + "z";
        x += run;
      }
    }
    for (int colour = 0; colour < 16; ++colour)
      if (!runs[static_cast<size_t>(colour)].empty())
        out += "<path d=\"" + runs[static_cast<size_t>(colour)] + "\" fill=\"" + Colour(colours_, colour) + "\"/>\n";
  }

  const std::array<pc::Rgb8, 16>& colours_;
  std::map<std::tuple<int, int, int, int>, std::string> clip_ids_;
  std::string clip_defs_;
  std::string label_defs_;
  int labels_ = 0;
};

}  // namespace

std::string SvgPicture(const std::vector<Primitive>& drawn, const std::array<pc::Rgb8, 16>& colours) {
  return Writer(colours).Document(drawn);
}

std::string SvgOfScreen() {
  std::array<pc::Rgb8, 16> colours{};
  for (int i = 0; i < 16; ++i) colours[static_cast<size_t>(i)] = pc::DisplayedColour(i);
  return SvgPicture(pc::drawing::Drawn(), colours);
}

}  // namespace exporter
