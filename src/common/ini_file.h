// Settings files: sections of key=value lines, handled whole in memory and written back in one
// piece. Section and key names compare case-insensitively; order, letter case, unknown keys,
// comments and stray lines are kept as they were read. Booleans are written 1/0, floating-point
// values in the C locale. Not thread-safe: owners use it on the UI thread.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class TiniFile {
public:
    TiniFile() = default;
    // Reads the file when it exists; a missing file is an empty ini. A file that exists but
    // cannot be read is an empty ini too, with ReadFailed set: its owner must not write it back.
    explicit TiniFile(const QString& fileName);

    const QString& FileName() const noexcept { return FFileName; }
    void SetFileName(const QString& fileName) { FFileName = fileName; }
    bool Modified() const noexcept { return FModified; }
    bool ReadFailed() const noexcept { return !FReadError.isEmpty(); }
    // Why the file could not be read; empty when it was read or does not exist.
    const QString& ReadError() const noexcept { return FReadError; }

    void LoadFromText(const QString& text);
    QString ToText() const;

    // Values are read without the blanks around them, as the owner sees them in an editor.
    QString ReadString(const QString& section, const QString& key, const QString& def = {}) const;
    // The value as written, blanks kept: for texts whose edges matter (display formats).
    QString ReadRawString(const QString& section, const QString& key, const QString& def = {}) const;
    // A value that does not parse as a decimal integer yields the default.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    qint64 ReadInt64(const QString& section, const QString& key, qint64 def) const;
    // Any integer reads as a boolean (0 is false); anything else yields the default.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    // Accepts "." and "," as the decimal separator; anything else yields the default.
    double ReadFloat(const QString& section, const QString& key, double def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, qint64 value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteFloat(const QString& section, const QString& key, double value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const;        // key names in file order
    QStringList ReadSectionValues(const QString& section) const;  // "key=value" lines in file order
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    void Clear();

    // Writes the whole file atomically (temporary file, flush, rename). Throws EvjError with a
    // readable message when it cannot; the old file then stays as it was.
    void UpdateFile();
    void SaveToFile(const QString& fileName) const;

private:
    struct Line {
        QString Key;    // empty for comments and lines that are not key=value
        QString Value;  // the raw text for such lines
        bool IsEntry = false;
    };
    struct Section {
        QString Name;
        std::vector<Line> Lines;
        QHash<QString, int> Index;  // lower-case key -> first line with it
    };

    const Line* FindLine(const QString& section, const QString& key) const;
    Section* FindSection(const QString& section);
    const Section* FindSection(const QString& section) const;
    Section& EnsureSection(const QString& section);
    static void Reindex(Section& s);

    QString FFileName;
    std::vector<Section> FSections;  // the first may have an empty name: lines before any header
    QHash<QString, int> FSectionIndex;
    QString FReadError;
    bool FModified = false;
};
