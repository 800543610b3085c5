// The XML companion of a track record: the record as name=value lines plus its ExtraFields
// companion as a child. Created by the record on first use; refers to it, never owns it.
#pragma once

#include "common/xmler.h"

class TaudioTag;

class TaudioTagXML : public TmyCustomXMLer {
public:
    // The element name is "TaudioTag", the name a list's track children carry.
    explicit TaudioTagXML(TaudioTag* tag);

    void GetValues(QStringList& lines) const override;
    // Missing or unreadable numbers read as 0, GenreID as 255; a ModDate that is not a valid
    // "yyyyMMddHHmmsszzz" time reads as 0.
    void SetValues(const QStringList& lines) override;
    void GetChildren(std::vector<TmyCustomXMLer*>& children) const override;
    void LoadChild(const QDomElement& element) override;

private:
    TaudioTag* FTag;
};
