#pragma once
// Exchange documents as files. A document declares its encoding; Qt reads and writes only Unicode
// encodings itself, so a single-byte code page (windows-1255 and the like) goes through the code-page
// helper in both directions. A received document is outside input: one with a document type (and so
// with entity declarations) is refused before it is parsed, and no external entity is ever loaded.

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

// An element of a document being written. Attributes keep the order they were added in: readers on
// the other side of an exchange may take them by position.
struct XmlElement {
    QString name;
    QList<QPair<QString, QString>> attributes;
    QString text;
    std::vector<XmlElement> children;

    explicit XmlElement(const QString& elementName = QString()) : name(elementName) {}
    XmlElement& attribute(const QString& key, const QString& value) {
        attributes.append({key, value});
        return *this;
    }
};

// The document's text: the declaration "<?xml " + declaration + "?>", then the root element, one
// element a line indented by its depth.
QString Xml_Document_Text(const QString& declaration, const XmlElement& root);

// The encoding named by a document's declaration, or empty when it names none.
QString Xml_Declared_Encoding(const QByteArray& bytes);

// The bytes of a document's text in the encoding its declaration names (UTF-8 when it names none or a
// Unicode one). Throws std::runtime_error when the code page is unknown or a character has no byte in it.
QByteArray Encode_Xml_Text(const QString& text, const QString& encoding);

// Parses a document's bytes; throws std::runtime_error on a parse error, an unknown code page or a
// document type.
QDomDocument Parse_Xml_Bytes(const QByteArray& bytes);

// Loads and parses a file; throws std::runtime_error when it cannot be read or parsed.
QDomDocument Load_Xml_File(const QString& path);

// Writes bytes to a file, replacing it; throws std::runtime_error when it cannot be written.
void Write_Xml_File(const QString& path, const QByteArray& bytes);

// Whether a text may name an element: a letter or "_" first, then letters, digits, ".", "-" or "_".
bool Is_Xml_Element_Name(const QString& name);
