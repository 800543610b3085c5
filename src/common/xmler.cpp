/*
 * Converts an object's name=value lines and child companions to a DOM element and back. ToElement
 * writes each line as a child element whose tag is the name and whose "val" attribute is the
 * value, and each child companion as a nested element marked kind="class". LoadFromElement
 * reverses this, gathering the plain children into lines for one SetValues call made between
 * BeginLoad and EndLoad. TstringListXMLer maps its list to repeated "string" lines.
 */
#include "common/xmler.h"

#include "common/my_string_list.h"
#include "common/update_scope.h"

#include <QDomDocument>

bool TmyCustomXMLer::LoadFromElement(const QDomElement& element) {
    // A null element or a different name returns false before the object is touched.
    if (element.isNull() || element.tagName().compare(NodeName(), Qt::CaseInsensitive) != 0) return false;
    if (element.hasAttribute(QStringLiteral("id"))) SetId(element.attribute(QStringLiteral("id")));
    QStringList lines;
    BeginLoad();
    // EndLoad runs even when LoadChild or SetValues throws, so a list's update is always ended.
    const TscopeExit endLoad([this] { EndLoad(); });
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.attribute(QStringLiteral("kind")) == QLatin1String("class"))
            LoadChild(child);
        else
            lines << child.tagName() + QLatin1Char('=') + child.attribute(QStringLiteral("val"));
    }
    // All plain lines arrive in one call, after every child has been loaded.
    SetValues(lines);
    return true;
}

QDomElement TmyCustomXMLer::ToElement(QDomDocument& doc) const {
    QDomElement e = doc.createElement(NodeName());
    if (!GetId().isEmpty()) e.setAttribute(QStringLiteral("id"), GetId());
    QStringList lines;
    GetValues(lines);
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without "=" or with an empty name, such as "=x", are skipped.
        if (eq <= 0) continue;
        QDomElement v = doc.createElement(line.left(eq));
        v.setAttribute(QStringLiteral("val"), line.mid(eq + 1));
        e.appendChild(v);
    }
    std::vector<TmyCustomXMLer*> children;
    GetChildren(children);
    for (const TmyCustomXMLer* c : children) {
        QDomElement ce = c->ToElement(doc);
        ce.setAttribute(QStringLiteral("kind"), QStringLiteral("class"));
        e.appendChild(ce);
    }
    return e;
}

QString TmyCustomXMLer::ToXml() const {
    QDomDocument doc;
    doc.appendChild(ToElement(doc));
    return doc.toString(1);
}

bool TmyCustomXMLer::LoadFromXml(const QString& xml) {
    QDomDocument doc;
    if (!doc.setContent(xml)) return false;
    return LoadFromElement(doc.documentElement());
}

// " 10 " trims to "10", two characters, toInt gives 10, so true; "no" fails toInt, so false; "-5"
// gives true; "0001" has four characters and is not "true", so false.
bool TmyCustomXMLer::ReadBoolText(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() == 1) {
        const QChar c = t[0].toUpper();
        return c == QLatin1Char('1') || c == QLatin1Char('T') || c == QLatin1Char('Y');
    }
    if (t.size() == 2 || t.size() == 3) {
        bool ok = false;
        const int v = t.toInt(&ok);
        return ok && v != 0;
    }
    return t.size() >= 4 && t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void TstringListXMLer::GetValues(QStringList& lines) const {
    for (int i = 0; i < FList->Count(); ++i) lines << QStringLiteral("string=") + FList->Strings(i);
}

void TstringListXMLer::SetValues(const QStringList& lines) {
    // Clears first, then keeps only lines named "string" in any letter case; other lines are
    // ignored.
    FList->Clear();
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(line).left(eq).compare(QLatin1String("string"), Qt::CaseInsensitive) == 0)
            FList->Add(line.mid(eq + 1));
    }
}

void TstringListXMLer::BeginLoad() { FList->BeginUpdate(); }
void TstringListXMLer::EndLoad() { FList->EndUpdate(); }
