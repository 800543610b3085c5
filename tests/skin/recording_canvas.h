// A mark-up canvas that records what is drawn, with fixed metrics: every character is 10 pixels wide
// (12 in bold), a line is twice the point size high (20 at the default size), the ascent three
// quarters of it. Lets tests check positions and fonts without a font engine.
#pragma once

#include "skin/markup_canvas.h"

#include <vector>

struct TrecordedPiece {
    QRect Rect;
    int Flags = 0;
    QString Text;
    TmarkupFont Font;
};

struct TrecordedImage {
    QRect Source;
    int X = 0;
    int Y = 0;
};

class TrecordingCanvas : public TmarkupCanvas {
public:
    std::vector<TrecordedPiece> Pieces;
    std::vector<TrecordedImage> Images;

    int TextWidth(const QString& text) const override { return int(text.size()) * (Font.Bold ? 12 : 10); }
    TtextMetrics Metrics() const override {
        const int h = Font.Size > 0 ? 2 * Font.Size : 20;
        return {h, h * 3 / 4};
    }
    void DrawText(const QRect& rect, int flags, const QString& text) override {
        Pieces.push_back({rect, flags, text, Font});
    }
    void DrawTransparent(const QImage&, const QRect& source, int x, int y) override {
        Images.push_back({source, x, y});
    }
    QString Joined() const {
        QString s;
        for (const auto& p : Pieces) s += p.Text;
        return s;
    }
};
