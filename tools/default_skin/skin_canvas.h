// A canvas for skin templates. Every pixel has a kind (gray, or pure blue, green or red) and an
// intensity, and shapes blend only within one kind: a pixel never ends up as a mix of kinds, which
// the recolouring would leave untouched. All drawing is plain arithmetic, so the output is the
// same on every machine.
#pragma once

#include <QImage>
#include <QRgb>

#include <functional>
#include <vector>

enum class Tkind { Gray, Blue, Green, Red };

// Signed distance from the pixel centre (x, y) to a shape: negative inside.
using TdistanceFn = std::function<double(double x, double y)>;
// Intensity of a fill at (x, y), 0..255.
using TshadeFn = std::function<double(double x, double y)>;

double RoundRectDistance(double x, double y, double left, double top, double right, double bottom,
                         double radius);
double CircleDistance(double x, double y, double cx, double cy, double radius);
// Distance to the inside of a convex polygon given as points in order.
double PolygonDistance(double x, double y, const std::vector<std::pair<double, double>>& points);

class TskinCanvas {
public:
    TskinCanvas(int width, int height, Tkind kind, double intensity);

    int Width() const noexcept { return FWidth; }
    int Height() const noexcept { return FHeight; }

    // Fills the shape within the clip rectangle (left, top, width, height), blending its edge
    // over one pixel.
    void Fill(const TdistanceFn& shape, Tkind kind, const TshadeFn& shade);
    void Fill(const TdistanceFn& shape, Tkind kind, double intensity);
    // A ring of the given width just inside the shape's edge.
    void Stroke(const TdistanceFn& shape, double width, Tkind kind, double intensity);
    void SetClip(int left, int top, int width, int height);
    void ResetClip();

    // Mask pixels are exact colours, no blending.
    void FillMask(const TdistanceFn& shape, QRgb color);
    void SetPixel(int x, int y, Tkind kind, double intensity);

    // Gray never reaches pure white, so only markers are white; colours never reach zero.
    QImage ToImage() const;
    // A pure white marker pixel (or any exact colour, for masks).
    void SetExact(int x, int y, QRgb color);

private:
    struct Tpixel {
        Tkind Kind;
        double Value;
        bool Exact = false;
        QRgb Color = 0;
    };
    Tpixel& At(int x, int y) { return FPixels[size_t(y) * size_t(FWidth) + size_t(x)]; }
    const Tpixel& At(int x, int y) const { return FPixels[size_t(y) * size_t(FWidth) + size_t(x)]; }
    void Blend(int x, int y, Tkind kind, double value, double alpha);

    int FWidth, FHeight;
    int FClipLeft = 0, FClipTop = 0, FClipRight, FClipBottom;
    std::vector<Tpixel> FPixels;
};

// Copies a canvas into a frame of a larger image.
void PlaceFrame(QImage& target, const QImage& frame, int x, int y);
