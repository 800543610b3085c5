// Paints the default skin: gray-and-pure-colour templates with their mask frames and marker
// pixels, one PNG per control, and a C++ table that compiles them into the skin library.
//   vj_default_skin_gen OUT_DIR
// Output depends on nothing but this code, so every build makes the same bytes.
#include "skin_canvas.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlack = 0xFF000000u;
constexpr double kPanel = 128;  // outer areas: exactly the colour of what lies behind

using Tpoints = std::vector<std::pair<double, double>>;

// A vertical blend from top to bottom intensity across [y0, y1].
TshadeFn Gradient(double y0, double y1, double top, double bottom) {
    return [=](double, double y) {
        const double t = std::clamp((y - y0) / std::max(1.0, y1 - y0), 0.0, 1.0);
        return top + (bottom - top) * t;
    };
}

// A face shade from top to bottom that stays flat through the middle third, so faces that are
// tiled or stretched by thirds show no seams.
TshadeFn FaceShade(double t, double b, double top, double bottom) {
    const double y0 = t + (b - t) * 0.3, y1 = b - (b - t) * 0.3, mid = (top + bottom) / 2;
    return [=](double, double y) {
        if (y < y0) return top + (mid - top) * std::clamp((y - t) / (y0 - t), 0.0, 1.0);
        if (y > y1) return mid + (bottom - mid) * std::clamp((y - y1) / (b - y1), 0.0, 1.0);
        return mid;
    };
}

// The face of a push button within (l, t, r, b); pressed faces sink and lose their highlight.
void PaintFace(TskinCanvas& c, double l, double t, double r, double b, double radius, bool pressed,
               bool checked = false) {
    auto outline = [=](double x, double y) { return RoundRectDistance(x, y, l, t, r, b, radius); };
    if (!pressed) {
        // A soft shadow under the button, in the colour of the panel behind.
        c.Fill([=](double x,
                   double y) { return RoundRectDistance(x, y, l + 1, t + 2, r + 1, b + 2.5, radius) + 0.5; },
               Tkind::Gray, 104);
    }
    c.Fill(outline, Tkind::Gray, 44);  // the rim: a clear edge on any panel
    const double inset = 1.5;
    auto inner = [=](double x, double y) {
        return RoundRectDistance(x, y, l + inset, t + inset, r - inset, b - inset, radius - inset);
    };
    if (checked)
        c.Fill(inner, Tkind::Gray, FaceShade(t, b, pressed ? 92 : 100, pressed ? 104 : 114));
    else if (pressed)
        c.Fill(inner, Tkind::Gray, FaceShade(t, b, 108, 124));
    else
        c.Fill(inner, Tkind::Gray, FaceShade(t, b, 152, 118));
    if (!pressed && !checked) {
        // Light along the top edge.
        c.Fill([=](double x, double y) { return std::max(inner(x, y), y - (t + inset + 1.2)); }, Tkind::Gray,
               200);
    } else {
        // Shade along the top edge of a sunken face.
        c.Fill([=](double x, double y) { return std::max(inner(x, y), y - (t + inset + 2.0)); }, Tkind::Gray,
               84);
    }
}

void PaintMask(TskinCanvas& c, double l, double t, double r, double b, double radius) {
    c.FillMask([](double, double) { return -1.0; }, kBlack);
    c.FillMask([=](double x, double y) { return RoundRectDistance(x, y, l, t, r, b, radius); }, kWhite);
}

QImage Join(const std::vector<QImage>& frames, bool stacked = false) {
    const int fw = frames.front().width(), fh = frames.front().height();
    const int n = int(frames.size());
    QImage out(stacked ? fw : fw * n, stacked ? fh * n : fh, QImage::Format_RGB32);
    for (int i = 0; i < n; ++i)
        PlaceFrame(out, frames[size_t(i)], stacked ? 0 : i * fw, stacked ? i * fh : 0);
    return out;
}

// Push button: normal, pressed, mask. Corners stay within a third of the frame so stretch
// buttons keep them whole.
// The frame has the proportions of a typical button, so the usual sizes distort it little.
constexpr int kButtonW = 120, kButtonH = 64;

QImage Button() {
    const int w = kButtonW, h = kButtonH;
    const double l = 3, t = 2, r = w - 3, b = h - 4, radius = 14;
    TskinCanvas normal(w, h, Tkind::Gray, kPanel), pressed(w, h, Tkind::Gray, kPanel),
        mask(w, h, Tkind::Gray, 0);
    PaintFace(normal, l, t, r, b, radius, false);
    PaintFace(pressed, l, t + 1, r, b + 1, radius, true);
    PaintMask(mask, l, t, r, b + 1, radius);
    return Join({normal.ToImage(), pressed.ToImage(), mask.ToImage()});
}

// A lamp along the bottom of a checked button: white, which no colour changes.
void PaintLamp(TskinCanvas& c, double cx, double y, double halfWidth) {
    c.Fill(
        [=](double x, double yy) {
            return RoundRectDistance(x, yy, cx - halfWidth - 2, y - 2, cx + halfWidth + 2, y + 6, 5);
        },
        Tkind::Gray, 150);
    c.Fill([=](double x,
               double yy) { return RoundRectDistance(x, yy, cx - halfWidth, y, cx + halfWidth, y + 4, 2); },
           Tkind::Gray, 254);
}

// Check button: normal, pressed, checked, checked and pressed, mask.
QImage CheckButton() {
    const int w = kButtonW, h = kButtonH;
    const double l = 3, t = 2, r = w - 3, b = h - 4, radius = 14;
    std::vector<QImage> frames;
    for (int state = 0; state < 4; ++state) {
        const bool pressed = state == 1 || state == 3, checked = state >= 2;
        TskinCanvas c(w, h, Tkind::Gray, kPanel);
        const double dy = pressed ? 1 : 0;
        PaintFace(c, l, t + dy, r, b + dy, radius, pressed, checked);
        if (checked) PaintLamp(c, w / 2.0, b - 10 + dy, 16);
        frames.push_back(c.ToImage());
    }
    TskinCanvas mask(w, h, Tkind::Gray, 0);
    PaintMask(mask, l, t, r, b + 1, radius);
    frames.push_back(mask.ToImage());
    return Join(frames);
}

// Marks the slicing lines of a sliced template in the first row and column of its first frame.
void PutMarkers(TskinCanvas& c, int x1, int x2, int y1, int y2) {
    c.SetExact(x1, 0, kWhite);
    c.SetExact(x2, 0, kWhite);
    c.SetExact(0, y1, kWhite);
    c.SetExact(0, y2, kWhite);
}

// A sliced button (panel-style buttons, keyboard keys): normal, pressed, mask.
QImage SlicedButton(int size, int corner, double radius) {
    const double l = 2, t = 2, r = size - 2, b = size - 3;
    TskinCanvas normal(size, size, Tkind::Gray, kPanel), pressed(size, size, Tkind::Gray, kPanel),
        mask(size, size, Tkind::Gray, 0);
    PaintFace(normal, l, t, r, b, radius, false);
    PaintFace(pressed, l, t + 1, r, b + 1, radius, true);
    PaintMask(mask, l, t, r, b + 1, radius);
    PutMarkers(normal, corner, size - 1 - corner, corner, size - 1 - corner);
    return Join({normal.ToImage(), pressed.ToImage(), mask.ToImage()});
}

// Panel: a raised plate whose middle is exactly the panel colour.
QImage Panel() {
    const int s = 48, corner = 16;
    TskinCanvas c(s, s, Tkind::Gray, kPanel);
    auto outline = [=](double x, double y) { return RoundRectDistance(x, y, 0, 0, s, s, 10); };
    c.Fill(outline, Tkind::Gray, 92);
    auto inner = [=](double x, double y) { return RoundRectDistance(x, y, 1, 1, s - 1, s - 1, 9); };
    c.Fill(inner, Tkind::Gray, [](double, double y) {
        // Light fades in from the top edge and shade from the bottom; the middle rows are flat.
        if (y < 14) return 128 + (14 - y) * 1.6;
        if (y > 34) return 128 - (y - 34) * 1.2;
        return 128.0;
    });
    c.Fill([=](double x, double y) { return std::max(inner(x, y), y - 2.2); }, Tkind::Gray, 176);
    PutMarkers(c, corner, s - 1 - corner, corner, s - 1 - corner);
    return c.ToImage();
}

// Splitter: a raised bar, bevelled alike on all four sides so it runs either way, with a flat
// middle that stretches or tiles without seams.
QImage Splitter() {
    const int w = 16, h = 16;
    TskinCanvas c(w, h, Tkind::Gray, 96);
    c.Fill([=](double x, double y) { return RoundRectDistance(x, y, 0, 0, w, h, 3); }, Tkind::Gray, 84);
    c.Fill([=](double x, double y) { return RoundRectDistance(x, y, 1, 1, w - 1, h - 1, 2); }, Tkind::Gray,
           168);
    c.Fill([=](double x, double y) { return RoundRectDistance(x, y, 2, 2, w - 1, h - 1, 2); }, Tkind::Gray,
           104);
    c.Fill([=](double x, double y) { return RoundRectDistance(x, y, 2, 2, w - 2, h - 2, 1); }, Tkind::Gray,
           132);
    PutMarkers(c, 5, 10, 5, 10);
    return c.ToImage();
}

// Scroll bar strip, vertical: first button, thumb, track, second button, white markers between
// them in column 0. Frames normal, pressed, mask side by side.
constexpr int kBar = 44, kButtonLen = 44, kThumbLen = 72, kTrackLen = 8;

void PaintArrow(TskinCanvas& c, double cx, double cy, bool up, double intensity) {
    const double h = 7, w = 10;
    const Tpoints pts = up ? Tpoints{{cx, cy - h}, {cx + w, cy + h * 0.6}, {cx - w, cy + h * 0.6}}
                           : Tpoints{{cx, cy + h}, {cx - w, cy - h * 0.6}, {cx + w, cy - h * 0.6}};
    c.Fill([pts](double x, double y) { return PolygonDistance(x, y, pts) - 1.0; }, Tkind::Gray, intensity);
}

QImage ScrollFrame(int frame) {
    const int len = kButtonLen + 1 + kThumbLen + 1 + kTrackLen + 1 + kButtonLen;
    const int m1 = kButtonLen, m2 = m1 + 1 + kThumbLen, m3 = m2 + 1 + kTrackLen;
    const bool pressed = frame == 1, isMask = frame == 2;
    TskinCanvas c(kBar, len, Tkind::Gray, isMask ? 0 : kPanel);

    auto buttonBox = [&](int start) {
        return std::array<double, 4>{4, start + 3.0, kBar - 4.0, start + kButtonLen - 3.0};
    };
    const auto b1 = buttonBox(0), b2 = buttonBox(m3 + 1);
    const std::array<double, 4> thumb{7, m1 + 1 + 2.0, kBar - 7.0, m2 - 2.0};

    if (isMask) {
        c.FillMask([](double, double) { return -1.0; }, kBlack);
        for (const auto& box : {b1, b2, thumb})
            c.FillMask(
                [box](double x, double y) {
                    return RoundRectDistance(x, y, box[0], box[1], box[2], box[3], 10);
                },
                kWhite);
        return c.ToImage();
    }

    // Track: a channel along the middle, uniform along the bar so it stretches and tiles alike.
    const double ch0 = kBar / 2.0 - 8, ch1 = kBar / 2.0 + 8;
    c.SetClip(0, m2 + 1, kBar, kTrackLen);
    c.Fill([=](double x, double) { return std::max(ch0 - x, x - ch1); }, Tkind::Gray, 80);
    c.Fill([=](double x, double) { return std::max(ch0 + 1 - x, x - ch1 + 1); }, Tkind::Gray,
           pressed ? 96 : 108);
    c.Fill([=](double x, double) { return std::max(ch0 + 1 - x, x - (ch0 + 3)); }, Tkind::Gray,
           pressed ? 84 : 94);
    c.ResetClip();

    for (int i = 0; i < 2; ++i) {
        const auto box = i == 0 ? b1 : b2;
        c.SetClip(0, i == 0 ? 0 : m3 + 1, kBar, kButtonLen);
        PaintFace(c, box[0], box[1], box[2], box[3], 10, pressed);
        PaintArrow(c, kBar / 2.0, (box[1] + box[3]) / 2 + (pressed ? 1 : 0), i == 0, 56);
        c.ResetClip();
    }

    c.SetClip(0, m1 + 1, kBar, kThumbLen);
    // The thumb is lit from the left; grip lines across its middle.
    auto thumbShape = [thumb](double x, double y) {
        return RoundRectDistance(x, y, thumb[0], thumb[1], thumb[2], thumb[3], 10);
    };
    c.Fill(thumbShape, Tkind::Gray, 72);
    c.Fill(
        [thumb](double x, double y) {
            return RoundRectDistance(x, y, thumb[0] + 1.5, thumb[1] + 1.5, thumb[2] - 1.5, thumb[3] - 1.5,
                                     8.5);
        },
        Tkind::Gray,
        [&](double x, double) {
            const double t = (x - thumb[0]) / (thumb[2] - thumb[0]);
            return pressed ? 112 + 10 * t : 156 - 36 * t;
        });
    const double mid = (thumb[1] + thumb[3]) / 2;
    for (int g = -1; g <= 1; ++g) {
        const double y0 = mid + g * 6;
        c.Fill([=](double x,
                   double y) { return std::max(std::abs(y - y0) - 0.6, std::abs(x - kBar / 2.0) - 8); },
               Tkind::Gray, 84);
        c.Fill([=](double x,
                   double y) { return std::max(std::abs(y - y0 - 1.3) - 0.6, std::abs(x - kBar / 2.0) - 8); },
               Tkind::Gray, 188);
    }
    c.ResetClip();

    // Separator rows behind the markers take the panel colour.
    for (int m : {m1, m2, m3})
        for (int x = 0; x < kBar; ++x) c.SetPixel(x, m, Tkind::Gray, kPanel);
    if (frame == 0)
        for (int m : {m1, m2, m3}) c.SetExact(0, m, kWhite);
    return c.ToImage();
}

QImage Transposed(const QImage& image) {
    QImage out(image.height(), image.width(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) out.setPixel(y, x, image.pixel(x, y));
    return out;
}

QImage ScrollBarVertical() { return Join({ScrollFrame(0), ScrollFrame(1), ScrollFrame(2)}); }

// The horizontal bar is the vertical one turned over its diagonal, frames stacked.
QImage ScrollBarHorizontal() {
    return Join({Transposed(ScrollFrame(0)), Transposed(ScrollFrame(1)), Transposed(ScrollFrame(2))}, true);
}

// Multi-button: a round pad of four regions (up, right, down, left), faces in pure blue so they
// take the button colour of the outer set. Frames normal, pressed, lit, mask.
QImage MultiButton() {
    const int s = 160;
    const double c0 = s / 2.0, outer = 76, hub = 24, gap = 2.5;
    // Region r covers the quarter around direction r (0 up, 1 right, 2 down, 3 left).
    auto quarter = [=](int r) {
        return [=](double x, double y) {
            const double dx = x - c0, dy = y - c0;
            double u = 0, v = 0;  // u along the region's direction, v across it
            switch (r) {
                case 0:
                    u = -dy;
                    v = dx;
                    break;
                case 1:
                    u = dx;
                    v = dy;
                    break;
                case 2:
                    u = dy;
                    v = -dx;
                    break;
                default:
                    u = -dx;
                    v = -dy;
                    break;
            }
            // Inside the wedge |v| < u, shrunk by the gap; inside the ring between hub and rim.
            const double wedge = (std::abs(v) - u) / std::sqrt(2.0) + gap;
            const double ring = std::max(std::hypot(dx, dy) - (outer - 3), hub + 3 - std::hypot(dx, dy));
            return std::max(wedge, ring);
        };
    };
    auto arrow = [=](int r) {
        const double d = (outer + hub) / 2 + 2;
        const double ax = c0 + (r == 1 ? d : r == 3 ? -d : 0), ay = c0 + (r == 2 ? d : r == 0 ? -d : 0);
        const double h = 9, w = 11;
        Tpoints pts;
        switch (r) {
            case 0:
                pts = {{ax, ay - h}, {ax + w, ay + h * 0.6}, {ax - w, ay + h * 0.6}};
                break;
            case 1:
                pts = {{ax + h, ay}, {ax - h * 0.6, ay + w}, {ax - h * 0.6, ay - w}};
                break;
            case 2:
                pts = {{ax, ay + h}, {ax - w, ay - h * 0.6}, {ax + w, ay - h * 0.6}};
                break;
            default:
                pts = {{ax - h, ay}, {ax + h * 0.6, ay - w}, {ax + h * 0.6, ay + w}};
                break;
        }
        return [pts](double x, double y) { return PolygonDistance(x, y, pts) - 1.0; };
    };

    std::vector<QImage> frames;
    for (int state = 0; state < 3; ++state) {
        TskinCanvas c(s, s, Tkind::Gray, kPanel);
        c.Fill([=](double x, double y) { return CircleDistance(x, y, c0 + 1, c0 + 2.5, outer); }, Tkind::Gray,
               104);
        c.Fill([=](double x, double y) { return CircleDistance(x, y, c0, c0, outer); }, Tkind::Gray, 64);
        c.Fill([=](double x, double y) { return CircleDistance(x, y, c0, c0, outer - 1.5); }, Tkind::Gray,
               92);
        for (int r = 0; r < 4; ++r) {
            // Normal faces are raised, pressed ones sunk, lit ones dark with a white arrow so
            // they stand out whatever the button colour.
            if (state == 0)
                c.Fill(quarter(r), Tkind::Blue, Gradient(c0 - outer, c0 + outer, 150, 112));
            else if (state == 1)
                c.Fill(quarter(r), Tkind::Blue, Gradient(c0 - outer, c0 + outer, 92, 104));
            else
                c.Fill(quarter(r), Tkind::Blue, Gradient(c0 - outer, c0 + outer, 60, 40));
            c.Fill(arrow(r), Tkind::Blue, state == 0 ? 36 : state == 1 ? 24 : 255);
        }
        c.Fill([=](double x, double y) { return CircleDistance(x, y, c0, c0, hub); }, Tkind::Gray, 80);
        c.Fill([=](double x, double y) { return CircleDistance(x, y, c0, c0, hub - 1.5); }, Tkind::Gray,
               Gradient(c0 - hub, c0 + hub, 140, 108));
        frames.push_back(c.ToImage());
    }
    // Mask: magenta, blue, green and red mark regions 0 to 3 (as the skin files write them,
    // red in the low byte: 16711935, 16711680, 65280, 255).
    const QRgb regionColors[4] = {qRgb(255, 0, 255), qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 0, 0)};
    TskinCanvas mask(s, s, Tkind::Gray, 0);
    mask.FillMask([](double, double) { return -1.0; }, kBlack);
    for (int r = 0; r < 4; ++r) {
        auto q = quarter(r);
        mask.FillMask([q](double x, double y) { return q(x, y) - 1.5; }, regionColors[r]);
    }
    frames.push_back(mask.ToImage());
    return Join(frames);
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(bytes);
    return file.commit();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vj_default_skin_gen OUT_DIR\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);

    const std::vector<std::pair<const char*, std::function<QImage()>>> templates = {
        {"button", Button},
        {"check_button", CheckButton},
        {"panel_button", [] { return SlicedButton(48, 16, 12); }},
        {"keyboard_key", [] { return SlicedButton(40, 13, 8); }},
        {"panel", Panel},
        {"splitter", Splitter},
        {"scroll_bar_vertical", ScrollBarVertical},
        {"scroll_bar_horizontal", ScrollBarHorizontal},
        {"multi_button", MultiButton},
    };

    QByteArray source =
        "// Generated by tools/default_skin/default_skin_gen.cpp: the default skin's templates as PNG.\n"
        "#include \"skin/default_skin.h\"\n\nnamespace {\n";
    QByteArray table = "}  // namespace\n\nextern const TdefaultSkinBlob kDefaultSkinBlobs[] = {\n";
    int index = 0;
    for (const auto& [name, paint] : templates) {
        const QImage image = paint();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            std::fprintf(stderr, "vj_default_skin_gen: cannot encode %s\n", name);
            return 1;
        }
        if (!WriteFileAtomically(outDir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"),
                                 png)) {
            std::fprintf(stderr, "vj_default_skin_gen: cannot write %s.png\n", name);
            return 1;
        }
        source += "const unsigned char kBlob" + QByteArray::number(index) + "[] = {";
        for (int i = 0; i < png.size(); ++i) {
            if (i % 24 == 0) source += "\n   ";
            source += ' ' + QByteArray::number(static_cast<unsigned char>(png[i])) + ',';
        }
        source += "\n};\n";
        table += "    {\"" + QByteArray(name) + "\", kBlob" + QByteArray::number(index) + ", sizeof kBlob" +
                 QByteArray::number(index) + "},\n";
        ++index;
    }
    table += "};\nextern const int kDefaultSkinBlobCount = " + QByteArray::number(index) + ";\n";
    if (!WriteFileAtomically(outDir + QStringLiteral("/default_skin_data.cpp"), source + table)) {
        std::fprintf(stderr, "vj_default_skin_gen: cannot write default_skin_data.cpp\n");
        return 1;
    }
    return 0;
}
