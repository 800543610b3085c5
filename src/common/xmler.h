// XML companions: a persistable object presents itself as name=value lines plus child
// companions, and is read back from an element of the same name. The companion refers to its
// object and never owns it.
#pragma once

#include <QDomElement>
#include <QString>
#include <QStringList>

#include <vector>

class TmyStringList;

class TmyCustomXMLer {
public:
    explicit TmyCustomXMLer(QString defaultNodeName) : FNodeName(std::move(defaultNodeName)) {}
    virtual ~TmyCustomXMLer() = default;

    virtual QString GetId() const { return FId; }
    virtual void SetId(const QString& id) { FId = id; }
    virtual QString NodeName() const { return FNodeName; }
    void SetNodeName(const QString& name) { FNodeName = name; }

    virtual void GetValues(QStringList& lines) const = 0;
    virtual void SetValues(const QStringList& lines) = 0;
    virtual void GetChildren(std::vector<TmyCustomXMLer*>& children) const { (void)children; }
    virtual void BeginLoad() {}
    virtual void EndLoad() {}
    virtual void LoadChild(const QDomElement& element) { (void)element; }

    // Reads the object when the element's name equals the node name (letter case ignored):
    // "id" sets the id, children with kind="class" go to LoadChild, every other child gives the
    // line name=val. Returns false when the name does not match.
    bool LoadFromElement(const QDomElement& element);
    QDomElement ToElement(QDomDocument& doc) const;
    QString ToXml() const;
    // Parses a document and reads its root element; false on malformed XML or a wrong name.
    bool LoadFromXml(const QString& xml);

    // "1", "T", "Y" (one character), a non-zero number (two or three characters), or "true"
    // (four or more, letter case ignored).
    static bool ReadBoolText(const QString& text);

private:
    QString FId;
    QString FNodeName;
};

// A string list as one "string" entry per line.
class TstringListXMLer : public TmyCustomXMLer {
public:
    explicit TstringListXMLer(TmyStringList* list, QString nodeName = QStringLiteral("TstringListXMLer"))
        : TmyCustomXMLer(std::move(nodeName)), FList(list) {}
    void GetValues(QStringList& lines) const override;
    void SetValues(const QStringList& lines) override;
    void BeginLoad() override;
    void EndLoad() override;

private:
    TmyStringList* FList;
};
