/*
 * Rewrites outside text for mark-up and access-key captions by scanning it character by character.
 * EscapeMarkup returns its input untouched when there is nothing to replace.
 */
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

QString EscapeMnemonic(const QString& text) {
    QString out = text;
    return out.replace(u'&', QStringLiteral("&&"));
}

QString StripMnemonic(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            // A "&" is skipped and the character after it kept, so "&&" yields one "&". A lone "&"
            // at the end is dropped.
            if (++i == caption.size()) break;  // a mark with nothing after it
        }
        out += caption[i];
    }
    return out;
}
