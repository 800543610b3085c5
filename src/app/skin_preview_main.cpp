// velmora-skin-preview [SKIN_FOLDER] OUT.png
// Renders every skinned control in each of its states on one sheet, with the skin's bitmaps and
// colours (the built-in default skin when no folder is given), so a skin can be judged at a glance.
#include "skin_preview/preview_sheet.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    // A preview needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora-skin-preview"));

    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() < 1 || args.size() > 2 || args.contains(QStringLiteral("--help"))) {
        std::fprintf(stderr, "usage: velmora-skin-preview [SKIN_FOLDER] OUT.png\n");
        return 2;
    }
    TpreviewContext context;
    if (args.size() == 2) {
        context.SkinFolder = QFileInfo(args[0]).absoluteFilePath();
        if (!QFileInfo(context.SkinFolder).isDir()) {
            std::fprintf(stderr, "velmora-skin-preview: %s is not a folder\n", qPrintable(args[0]));
            return 1;
        }
    }
    const QString out = args.last();

    QStringList problems;
    const QImage sheet = RenderPreviewSheet(context, nullptr, &problems);
    for (const QString& problem : problems) std::fprintf(stderr, "skin: %s\n", qPrintable(problem));
    if (!sheet.save(out, "PNG")) {
        std::fprintf(stderr, "velmora-skin-preview: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
