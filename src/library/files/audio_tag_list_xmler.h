// The XML companion of a track list: Title and the play flags as values, one "TaudioTag" child
// per track. Created by the list on first use; refers to it, never owns it.
#pragma once

#include "common/xmler.h"

class TaudioTagList;

class TaudioTagListXMLer : public TmyCustomXMLer {
public:
    // The element name is "TaudioTagList".
    explicit TaudioTagListXMLer(TaudioTagList* list);

    void GetValues(QStringList& lines) const override;
    void SetValues(const QStringList& lines) override;
    void GetChildren(std::vector<TmyCustomXMLer*>& children) const override;
    // Loading brackets the list in one update, so it settles once.
    void BeginLoad() override;
    void EndLoad() override;
    // A "TaudioTag" element becomes a new record that is then added.
    void LoadChild(const QDomElement& element) override;

private:
    TaudioTagList* FList;
};
