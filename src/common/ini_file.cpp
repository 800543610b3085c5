/*
 * Parses a settings text into sections of lines and keeps every line, so that the text is written
 * back in its original order. Reads and writes go through lower-case indexes. FSectionIndex maps a
 * lower-cased section name to its position in FSections, and each section's Index maps a
 * lower-cased key to its first line. Every change to the vectors must keep both indexes in step,
 * which EraseSection and DeleteKey do by rebuilding them. The constructor decodes the file through
 * TextCodec, and saving writes UTF-8 through SaveWholeFile.
 */
#include "common/ini_file.h"

#include "common/errors.h"
#include "common/save_file.h"
#include "common/text_codec.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

// Tells a missing file from an unreadable one. A missing file leaves FReadError empty, so
// ReadFailed is false. A file that exists but fails to open records the error.
TiniFile::TiniFile(const QString& fileName) : FFileName(fileName) {
    QFile f(fileName);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        if (f.error() == QFileDevice::NoError)
            LoadFromText(TextCodec::Decode(bytes));
        else
            FReadError = f.errorString();
    } else if (QFileInfo::exists(fileName)) {
        FReadError = f.errorString();
    }
}

void TiniFile::Clear() {
    FSections.clear();
    FSectionIndex.clear();
    FModified = true;
}

void TiniFile::LoadFromText(const QString& text) {
    // Both indexes are reset first, so a second load replaces the content instead of merging into
    // it.
    FSections.clear();
    FSectionIndex.clear();
    Section* current = nullptr;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
        // A last line without a newline ends at the text's end; pos then becomes n + 1 and the
        // loop stops.
        if (end < 0) end = n;
        QStringView line = QStringView(text).sliced(pos, end - pos);
        // Every carriage return before the break is line ending; one kept would be written back
        // and lose another at each read.
        while (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        pos = end + 1;
        const QStringView trimmed = line.trimmed();
        // The header test uses the trimmed line, so "  [Main]  " is a header named Main. Blanks
        // inside the brackets are trimmed too.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.sliced(1, trimmed.size() - 2).trimmed().toString();
            // A repeated section header continues the first section of that name.
            current = &EnsureSection(name);
            continue;
        }
        // Lines before any header go into a section with an empty name. That section is created
        // only when such a line is not blank.
        if (!current) {
            if (trimmed.isEmpty()) continue;
            current = &EnsureSection(QString());
        }
        Line l;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // An entry needs an "=" after the first character, a non-blank key and no leading ";". For
        // example, "Key = v " gives key "Key" and value " v ", with its blanks kept for
        // ReadRawString. "=x" stays raw text.
        if (eq > 0 && !trimmed.startsWith(QLatin1Char(';')) && !line.left(eq).trimmed().isEmpty()) {
            l.IsEntry = true;
            l.Key = line.left(eq).trimmed().toString();
            l.Value = line.sliced(eq + 1).toString();
        } else {
            if (trimmed.isEmpty()) continue;  // blank lines are rewritten between sections
            l.Value = line.toString();
        }
        current->Lines.push_back(std::move(l));
        // Only the first line of a repeated key is indexed, so reads and writes go to it, while
        // later copies are kept as text.
        if (current->Lines.back().IsEntry) {
            const QString k = current->Lines.back().Key.toLower();
            if (!current->Index.contains(k)) current->Index.insert(k, int(current->Lines.size() - 1));
        }
    }
    FModified = false;
}

// Sections are separated by one blank line. The unnamed front section is written without a header,
// and an empty-named section elsewhere gets "[]" so it reads back as its own section.
QString TiniFile::ToText() const {
    QString out;
    bool first = true;
    for (const Section& s : FSections) {
        if (s.Name.isEmpty() && s.Lines.empty()) continue;
        if (!first) out += QLatin1Char('\n');
        first = false;
        if (!s.Name.isEmpty() || &s != &FSections.front())
            out += QLatin1Char('[') + s.Name + QLatin1String("]\n");
        for (const Line& l : s.Lines) {
            if (l.IsEntry)
                out += l.Key + QLatin1Char('=') + l.Value + QLatin1Char('\n');
            else
                out += l.Value + QLatin1Char('\n');
        }
    }
    return out;
}

// Both overloads look up the lower-cased name. The pointer stays valid only until FSections next
// grows or shrinks.
TiniFile::Section* TiniFile::FindSection(const QString& section) {
    const auto it = FSectionIndex.constFind(section.toLower());
    return it == FSectionIndex.constEnd() ? nullptr : &FSections[*it];
}

const TiniFile::Section* TiniFile::FindSection(const QString& section) const {
    const auto it = FSectionIndex.constFind(section.toLower());
    return it == FSectionIndex.constEnd() ? nullptr : &FSections[*it];
}

// Appends the new section after all others, keeping the name's letter case as given; later lookups
// in any case find it.
TiniFile::Section& TiniFile::EnsureSection(const QString& section) {
    if (Section* s = FindSection(section)) return *s;
    FSections.push_back(Section{section, {}, {}});
    FSectionIndex.insert(section.toLower(), int(FSections.size() - 1));
    return FSections.back();
}

// Rebuilds the key index after lines were removed, keeping the first line of each key as
// LoadFromText does.
void TiniFile::Reindex(Section& s) {
    s.Index.clear();
    for (int i = 0; i < int(s.Lines.size()); ++i) {
        if (!s.Lines[i].IsEntry) continue;
        const QString k = s.Lines[i].Key.toLower();
        if (!s.Index.contains(k)) s.Index.insert(k, i);
    }
}

const TiniFile::Line* TiniFile::FindLine(const QString& section, const QString& key) const {
    const Section* s = FindSection(section);
    if (!s) return nullptr;
    const auto it = s->Index.constFind(key.toLower());
    return it == s->Index.constEnd() ? nullptr : &s->Lines[*it];
}

// The default comes back only when the key is missing. A present but blank value returns an empty
// string.
QString TiniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const Line* l = FindLine(section, key);
    return l ? l->Value.trimmed() : def;
}

QString TiniFile::ReadRawString(const QString& section, const QString& key, const QString& def) const {
    const Line* l = FindLine(section, key);
    return l ? l->Value : def;
}

int TiniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const Line* l = FindLine(section, key);
    if (!l) return def;
    bool ok = false;
    // toInt parses base 10 and fails on overflow or on text such as "12abc"; both give the
    // default.
    const int v = l->Value.trimmed().toInt(&ok);
    return ok ? v : def;
}

qint64 TiniFile::ReadInt64(const QString& section, const QString& key, qint64 def) const {
    const Line* l = FindLine(section, key);
    if (!l) return def;
    bool ok = false;
    const qint64 v = l->Value.trimmed().toLongLong(&ok);
    return ok ? v : def;
}

bool TiniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    const Line* l = FindLine(section, key);
    if (!l) return def;
    bool ok = false;
    // Parsed as a 64-bit integer: "2" and "-1" read true, while "true" or "yes" return the
    // default.
    const qint64 v = l->Value.trimmed().toLongLong(&ok);
    return ok ? v != 0 : def;
}

double TiniFile::ReadFloat(const QString& section, const QString& key, double def) const {
    const Line* l = FindLine(section, key);
    if (!l) return def;
    QString text = l->Value.trimmed();
    // Every comma becomes a dot, so "1,5" reads 1.5, but "1,000.5" becomes "1.000.5" and yields
    // the default. Infinite or NaN results yield the default too.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? v : def;
}

void TiniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // A value may not carry a line break: it would split into a second line on reading.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Section& s = EnsureSection(section);
    const auto it = s.Index.constFind(key.toLower());
    if (it != s.Index.constEnd()) {
        // An unchanged value returns before FModified is set, so rewriting the same settings does
        // not mark the file modified.
        if (s.Lines[*it].Value == clean) return;
        s.Lines[*it].Value = clean;
    } else {
        // A new key goes at the end of its section, after any comments there.
        s.Lines.push_back(Line{key, clean, true});
        s.Index.insert(key.toLower(), int(s.Lines.size() - 1));
    }
    FModified = true;
}

void TiniFile::WriteInteger(const QString& section, const QString& key, qint64 value) {
    WriteString(section, key, QString::number(value));
}

void TiniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TiniFile::WriteFloat(const QString& section, const QString& key, double value) {
    // 15 significant digits: 0.1 writes "0.1", but a double that needs 17 digits loses its last
    // ones.
    WriteString(section, key, QString::number(value, 'g', 15));  // QString::number is C-locale
}

bool TiniFile::SectionExists(const QString& section) const { return FindSection(section) != nullptr; }

bool TiniFile::ValueExists(const QString& section, const QString& key) const {
    return FindLine(section, key) != nullptr;
}

// The unnamed front section is left out, so its entries are reached only by asking for an empty
// section name.
QStringList TiniFile::ReadSections() const {
    QStringList out;
    for (const Section& s : FSections)
        if (!s.Name.isEmpty()) out << s.Name;
    return out;
}

QStringList TiniFile::ReadSection(const QString& section) const {
    QStringList out;
    if (const Section* s = FindSection(section))
        for (const Line& l : s->Lines)
            if (l.IsEntry) out << l.Key;
    return out;
}

QStringList TiniFile::ReadSectionValues(const QString& section) const {
    QStringList out;
    if (const Section* s = FindSection(section))
        for (const Line& l : s->Lines)
            if (l.IsEntry) out << l.Key + QLatin1Char('=') + l.Value;
    return out;
}

void TiniFile::EraseSection(const QString& section) {
    const auto it = FSectionIndex.constFind(section.toLower());
    if (it == FSectionIndex.constEnd()) return;
    // Erasing shifts every later section down by one, so the whole name index is rebuilt from the
    // vector.
    FSections.erase(FSections.begin() + *it);
    FSectionIndex.clear();
    for (int i = 0; i < int(FSections.size()); ++i) FSectionIndex.insert(FSections[i].Name.toLower(), i);
    FModified = true;
}

void TiniFile::DeleteKey(const QString& section, const QString& key) {
    Section* s = FindSection(section);
    if (!s) return;
    const QString k = key.toLower();
    const auto before = s->Lines.size();
    // Removes every line with that key, repeats included, then reindexes, since later lines move
    // up.
    std::erase_if(s->Lines, [&](const Line& l) { return l.IsEntry && l.Key.toLower() == k; });
    if (s->Lines.size() != before) {
        Reindex(*s);
        FModified = true;
    }
}

// Writes the current lines whatever Modified says, always as UTF-8.
void TiniFile::SaveToFile(const QString& fileName) const { SaveWholeFile(fileName, ToText().toUtf8()); }

// FModified is cleared only after SaveToFile returns, so a failed write leaves it set.
void TiniFile::UpdateFile() {
    if (FFileName.isEmpty()) throw EvjError("The settings file has no name.");
    SaveToFile(FFileName);
    FModified = false;
}
