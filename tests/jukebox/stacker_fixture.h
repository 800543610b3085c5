// Small CDs for the stacker tests: CD "A" with n tracks holds "/m/A/0.mp3" ... "/m/A/<n-1>.mp3".
#pragma once

#include "jukebox/audio_tag_stacker.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace stackertest {

inline TaudioTagListPtr MakeCD(const QString& title, int tracks) {
    auto cd = std::make_shared<TaudioTagList>();
    cd->SetTitle(title);
    cd->SetActive(true);
    for (int i = 0; i < tracks; ++i) {
        auto tag = std::make_shared<TaudioTag>();
        tag->SetFilename(QStringLiteral("/m/%1/%2.mp3").arg(title).arg(i));
        tag->SetArtist(QStringLiteral("Artist %1").arg(title));
        tag->SetTitle(QStringLiteral("%1 %2").arg(title).arg(i));
        tag->SetAlbum(title);
        tag->SetDuration(60 + i);
        tag->SetMediaType(mtAudio);
        cd->Add(tag);
    }
    return cd;
}

// CDs titled by the letters of titles, each with tracks tracks, appended in that order.
inline void Fill(TaudioTagStacker& stacker, const QString& titles, int tracks) {
    stacker.BeginUpdate();
    for (const QChar c : titles) stacker.AddCD(MakeCD(QString(c), tracks));
    stacker.EndUpdate();
}

// The file names of a list, in its order, without the "/m/" and ".mp3".
inline QStringList Files(const TaudioTagList& list) {
    QStringList out;
    for (const auto& tag : list) out << tag->Filename().mid(3).chopped(4);
    return out;
}

inline QStringList Titles(const TaudioTagStacker& stacker) {
    QStringList out;
    for (int i = 0; i < stacker.Count(); ++i) out << stacker.ListAt(i).Title();
    return out;
}

}  // namespace stackertest
