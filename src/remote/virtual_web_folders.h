// The web server's virtual folders: a name (the first segment of the URLs that reach it), a
// directory, and an optional password kept as a salted hash. TvirtualWebFolders keeps them
// sorted by name, letter case ignored, the first of two equal names kept; it reads and writes
// virtualfolders.ini. UI thread only; the web server owns its lists.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class TvirtualWebFolder {
public:
    TvirtualWebFolder(QString name, QString path, QString password = {})
        : FName(std::move(name)), FPath(std::move(path)), FPassword(std::move(password)) {}

    const QString& Name() const noexcept { return FName; }
    // "/"-terminated.
    const QString& Path() const noexcept { return FPath; }
    // The stored form: empty, a PBKDF2 hash, or an old clear value not yet saved hashed.
    const QString& Password() const noexcept { return FPassword; }
    void SetPassword(const QString& stored) { FPassword = stored; }
    // Served from the installed data: nothing the server writes lands there.
    bool ReadOnly() const noexcept { return FReadOnly; }
    void SetReadOnly(bool value) noexcept { FReadOnly = value; }

    // The file a URL's remaining segments name inside this folder, by canonical path: nothing
    // when it does not exist or lies outside the folder (a "..", a link that leads out). An empty
    // list asks for the folder's first default document. The segments are decoded already.
    std::optional<QString> Resolve(const QStringList& segments) const;

private:
    QString FName;
    QString FPath;
    QString FPassword;
    bool FReadOnly = false;
};

class TvirtualWebFolders {
public:
    // Tried in this order when a URL names only a folder.
    static const QStringList& DefaultDocuments();

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    TvirtualWebFolder& Items(int index) { return *FItems.at(static_cast<size_t>(index)); }
    const TvirtualWebFolder& Items(int index) const { return *FItems.at(static_cast<size_t>(index)); }

    // Adds at the sorted place; a name already there (any letter case) keeps the first folder
    // and gives it back. Path gets a trailing "/"; "\" separators are read as "/".
    TvirtualWebFolder& AddFolder(const QString& name, const QString& path, const QString& password = {});
    TvirtualWebFolder* FindFolder(const QString& name);
    const TvirtualWebFolder* FindFolder(const QString& name) const;
    void Clear() { FItems.clear(); }

    // One section per folder with "Path" and "Password". A missing file gives no folders.
    void LoadFolders(const QString& fileName);
    // Writes the whole file anew (removed folders disappear), atomically; throws EvjError.
    void SaveFolders(const QString& fileName) const;

private:
    std::vector<std::unique_ptr<TvirtualWebFolder>> FItems;
};
