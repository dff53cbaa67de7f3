#pragma once
// Exchange documents as files. A document declares its encoding; Qt reads and writes only Unicode
// encodings itself, so a single-byte code page (windows-1255 and the like) goes through the code-page
// helper in both directions. A received document is outside input: one with a document type (and so
// with entity declarations), one nested deeper or with wider rows than its bounds, or one the reader
// cannot read to its end, is refused before it is parsed, and no external entity is ever loaded. The
// check and the document object read a document the same way (no namespace processing).

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <stdexcept>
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

// The deepest a document may nest its elements. The exchange's documents nest four levels (root,
// table, row, field) and one more per sub-table; a far deeper one is no document of the exchange, and
// would cost the parser time that grows with the square of its depth.
inline constexpr int kXmlMaxDepth = 64;

// The shape a document must keep to be parsed into a document object at all.
struct XmlBounds {
    int depth = kXmlMaxDepth;
    // The most child elements a row ("NEW_ROW") may have; below 0 any number.
    int rowFields = -1;
};

// A document outside its bounds, refused whole before it is parsed; what() says why.
class XmlRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a document's bytes; throws XmlRefused for a document outside the bounds, with a document type
// or that cannot be read to its end, std::runtime_error for text not valid in its code page.
QDomDocument Parse_Xml_Bytes(const QByteArray& bytes, const XmlBounds& bounds = {});

// Loads and parses a file; throws as Parse_Xml_Bytes does, and std::runtime_error when it cannot be read.
QDomDocument Load_Xml_File(const QString& path, const XmlBounds& bounds = {});

// Writes bytes to a file, replacing it; throws std::runtime_error when it cannot be written.
void Write_Xml_File(const QString& path, const QByteArray& bytes);

// Whether a text may name an element: a letter or "_" first, then letters, digits, ".", "-" or "_".
bool Is_Xml_Element_Name(const QString& name);
