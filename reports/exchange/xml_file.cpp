#include "reports/exchange/xml_file.h"

#include "platform/codepage.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <stdexcept>
#include <vector>

namespace {

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

bool isUnicode(const QString& encoding) {
    const QString e = encoding.trimmed().toUpper().remove(u'-').remove(u'_');
    return e.isEmpty() || e == QLatin1String("UTF8") || e.startsWith(QLatin1String("UTF16"));
}

bool startsWithUtf16Mark(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// The one way a document is read, by the shape check and by the document object alike: as text, with
// no namespace processing (a prefix is part of a name, as the exchange's peers write none), so that
// neither stops where the other reads on.
void configureReader(QXmlStreamReader& reader) {
    reader.setNamespaceProcessing(false);
}

// Checks the document's shape with a streaming reader before the document object sees it: a document
// type (its entity declarations could expand without end or name files outside the document), a depth
// or a row width beyond the bounds, or a text the reader cannot read to its end. The reader keeps one
// entry per open element, at most bounds.depth.
void checkShape(const QString& text, const XmlBounds& bounds) {
    struct Open {
        bool row;
        int children;
    };
    std::vector<Open> open;
    QXmlStreamReader reader(text);
    configureReader(reader);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isDTD())
            throw XmlRefused("a document type is not allowed in an exchange document");
        if (reader.isEndElement() && !open.empty()) {
            open.pop_back();
        } else if (reader.isStartElement()) {
            if (qsizetype(open.size()) >= bounds.depth)
                throw XmlRefused(QStringLiteral("its elements nest deeper than %1 levels")
                                     .arg(bounds.depth)
                                     .toStdString());
            if (!open.empty() && open.back().row && bounds.rowFields >= 0 &&
                ++open.back().children > bounds.rowFields)
                throw XmlRefused(QStringLiteral("a row has more than %1 fields, more than the columns of "
                                                "any table it may write")
                                     .arg(bounds.rowFields)
                                     .toStdString());
            open.push_back({reader.name() == QLatin1String("NEW_ROW"), 0});
        }
    }
    if (reader.hasError())
        throw XmlRefused(QStringLiteral("it cannot be read to its end: %1 (line %2, column %3)")
                             .arg(reader.errorString())
                             .arg(reader.lineNumber())
                             .arg(reader.columnNumber())
                             .toStdString());
}

void writeElement(QXmlStreamWriter& w, const XmlElement& e) {
    w.writeStartElement(e.name);
    for (const auto& [key, value] : e.attributes)
        w.writeAttribute(key, value);
    if (!e.text.isEmpty())
        w.writeCharacters(e.text);
    for (const XmlElement& child : e.children)
        writeElement(w, child);
    w.writeEndElement();
}

} // namespace

QString Xml_Document_Text(const QString& declaration, const XmlElement& root) {
    // The writer starts the root on a line of its own.
    QString text = QStringLiteral("<?xml ") + declaration + QStringLiteral("?>");
    QXmlStreamWriter w(&text);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    writeElement(w, root);
    w.writeEndDocument();
    return text;
}

QString Xml_Declared_Encoding(const QByteArray& bytes) {
    // The declaration is ASCII in every encoding the exchange uses but UTF-16, which Qt reads itself.
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml\\s[^?]*encoding\\s*=\\s*['\"]([A-Za-z0-9._:-]+)['\"]"));
    QByteArray head = bytes.left(200);
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.mid(3);
    const auto m = declaration.match(QString::fromLatin1(head));
    return m.hasMatch() ? m.captured(1) : QString();
}

QByteArray Encode_Xml_Text(const QString& text, const QString& encoding) {
    if (isUnicode(encoding))
        return text.toUtf8();
    bool ok = false;
    const QByteArray bytes = Encode_Code_Page(text, encoding.toLatin1().constData(), &ok);
    if (!ok)
        fail(QStringLiteral("The document cannot be written in the encoding %1").arg(encoding));
    return bytes;
}

QDomDocument Parse_Xml_Bytes(const QByteArray& bytes, const XmlBounds& bounds) {
    QString text;
    if (startsWithUtf16Mark(bytes)) {
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
        if (bytes.startsWith("\xFE\xFF"))
            fail(QStringLiteral("big-endian UTF-16 documents are not read"));
    } else {
        const QString encoding = Xml_Declared_Encoding(bytes);
        if (isUnicode(encoding)) {
            text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
        } else {
            bool ok = false;
            text = Decode_Code_Page(bytes, encoding.toLatin1().constData(), &ok);
            if (!ok)
                fail(QStringLiteral("The document is not valid %1 text").arg(encoding));
        }
    }
    checkShape(text, bounds);
    QDomDocument doc;
    QString error;
    int line = 0, column = 0;
    QXmlStreamReader reader(text);
    configureReader(reader);
    if (!doc.setContent(&reader, false, &error, &line, &column))
        fail(QStringLiteral("%1 (line %2, column %3)").arg(error).arg(line).arg(column));
    return doc;
}

QDomDocument Load_Xml_File(const QString& path, const XmlBounds& bounds) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return Parse_Xml_Bytes(file.readAll(), bounds);
}

void Write_Xml_File(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

bool Is_Xml_Element_Name(const QString& name) {
    if (name.isEmpty())
        return false;
    const QChar first = name.front();
    if (!first.isLetter() && first != u'_')
        return false;
    for (const QChar c : name)
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-' && c != u'.')
            return false;
    return true;
}
