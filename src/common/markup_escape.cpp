#include "common/markup_escape.h"

QString EscapeMarkup(const QString& text) {
    if (!text.contains(u'<') && !text.contains(u'>')) return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'<')
            out += QStringLiteral("<lt>");
        else if (c == u'>')
            out += QStringLiteral("<gt>");
        else
            out += c;
    }
    return out;
}
