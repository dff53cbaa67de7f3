/*
 * Builds an .xlsx package in memory as a map from part name to bytes, zips that map to disk, and
 * reads parts or part names back from such a file. The package builder is where the formats meet:
 * content types, relationships and the parts themselves are written separately but have to agree
 * on the same part names and numbers. Sheets are numbered from 1 by their position in the list,
 * and that number recurs in every place a sheet is mentioned. The writer rebuilds the map on each
 * call, so it stores the fields as they stand then.
 */
#include "testsupport/xlsx_fixture.h"

#include <QBuffer>
#include <QFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* kPkgRel = "http://schemas.openxmlformats.org/package/2006/relationships";
const QString kDecl = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");

QString esc(QString s) {
    // The ampersand goes first, or the ones brought in by the other two replacements would be
    // escaped again: "a<b&c" becomes "a&lt;b&amp;c". Quotes are left alone, which suits element
    // text but not attribute values.
    return s.replace(u'&', QLatin1String("&amp;"))
        .replace(u'<', QLatin1String("&lt;"))
        .replace(u'>', QLatin1String("&gt;"));
}

} // namespace

QMap<QString, QByteArray> TestWorkbook::parts() const {
    // p carries the colon, so one template serves both styles: prefix "x" gives <x:row> with
    // xmlns:x, and an empty prefix gives <row> with a default xmlns. The prefix has to differ from
    // r, mc and x14ac, which the templates bind themselves.
    const QString p = prefix.isEmpty() ? QString() : prefix + u':';
    const QString ns = prefix.isEmpty() ? QStringLiteral("xmlns=\"%1\"").arg(kMain)
                                        : QStringLiteral("xmlns:%1=\"%2\"").arg(prefix, kMain);
    QMap<QString, QByteArray> out;

    QString types =
        kDecl +
        QStringLiteral(
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" "
            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Default Extension=\"png\" ContentType=\"image/png\"/>"
            "<Override PartName=\"/xl/workbook.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
            "<Override PartName=\"/xl/styles.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
            "<Override PartName=\"/xl/sharedStrings.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
            "<Override PartName=\"/xl/theme/theme1.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
            "<Override PartName=\"/docProps/app.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>");
    // The xml default above says only application/xml, so every sheet needs an override of its
    // own. The i + 1 here must match the relationship targets and the part names inserted further
    // down.
    for (int i = 0; i < sheets.size(); ++i)
        types +=
            QStringLiteral(
                "<Override PartName=\"/xl/worksheets/sheet%1.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
                .arg(i + 1);
    // The calculation chain shows up in three places under the same flag: this content type, a
    // workbook relationship and the part itself. They have to change together.
    if (withCalcChain)
        types += QStringLiteral(
            "<Override PartName=\"/xl/calcChain.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>");
    types += QStringLiteral("</Types>");
    out.insert(QStringLiteral("[Content_Types].xml"), types.toUtf8());

    out.insert(QStringLiteral("_rels/.rels"),
               (kDecl + QStringLiteral("<Relationships xmlns=\"%1\">"
                                       "<Relationship Id=\"rId1\" "
                                       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                       "relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                                       "<Relationship Id=\"rId2\" "
                                       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                       "relationships/extended-properties\" Target=\"docProps/app.xml\"/>"
                                       "</Relationships>")
                            .arg(kPkgRel))
                   .toUtf8());
    out.insert(QStringLiteral("docProps/app.xml"),
               (kDecl + QStringLiteral("<Properties "
                                       "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                       "extended-properties\"><Application>Test</Application></Properties>"))
                   .toUtf8());

    QString wb =
        kDecl + QStringLiteral("<%1workbook %2 xmlns:r=\"%3\"><%1workbookPr/><%1sheets>").arg(p, ns, kRel);
    QString wbRels = kDecl + QStringLiteral("<Relationships xmlns=\"%1\">").arg(kPkgRel);
    for (int i = 0; i < sheets.size(); ++i) {
        QString name = sheets[i].name;
        // The name sits in a double-quoted attribute, so quotes are escaped too, and after esc(),
        // which would otherwise turn &quot; into &amp;quot;. Both uses of %3 take the sheet's
        // number: the second sheet gets sheetId 2 and rId2, which the relationship below points at
        // worksheets/sheet2.xml.
        wb += QStringLiteral("<%1sheet name=\"%2\" sheetId=\"%3\" r:id=\"rId%3\"/>")
                  .arg(p, esc(name).replace(u'"', QLatin1String("&quot;")))
                  .arg(i + 1);
        wbRels += QStringLiteral("<Relationship Id=\"rId%1\" "
                                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                                 "worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                      .arg(i + 1);
    }
    // The defined name always covers A1:B2 of the first sheet; here the name is element text, so
    // esc() alone is enough. The schema fixes the order sheets, definedNames, calcPr.
    wb += QStringLiteral("</%1sheets><%1definedNames><%1definedName "
                         "name=\"Area\">'%2'!$A$1:$B$2</%1definedName></%1definedNames><%1calcPr "
                         "calcId=\"191029\"/></%1workbook>")
              .arg(p, sheets.isEmpty() ? QString() : esc(sheets[0].name));
    // Sheets hold rId1 to rIdn, so the remaining parts continue from n + 1 to keep ids unique.
    // With two sheets, styles gets rId3, shared strings rId4, the theme rId5 and the calculation
    // chain, if present, rId6.
    const int n = int(sheets.size());
    wbRels += QStringLiteral("<Relationship Id=\"rId%1\" "
                             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                             "styles\" Target=\"styles.xml\"/>")
                  .arg(n + 1);
    wbRels += QStringLiteral("<Relationship Id=\"rId%1\" "
                             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                             "sharedStrings\" Target=\"sharedStrings.xml\"/>")
                  .arg(n + 2);
    wbRels += QStringLiteral("<Relationship Id=\"rId%1\" "
                             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                             "theme\" Target=\"theme/theme1.xml\"/>")
                  .arg(n + 3);
    if (withCalcChain)
        wbRels += QStringLiteral("<Relationship Id=\"rId%1\" "
                                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                                 "calcChain\" Target=\"calcChain.xml\"/>")
                      .arg(n + 4);
    wbRels += QStringLiteral("</Relationships>");
    out.insert(QStringLiteral("xl/workbook.xml"), wb.toUtf8());
    out.insert(QStringLiteral("xl/_rels/workbook.xml.rels"), wbRels.toUtf8());

    // A cell's s attribute is an index into cellXfs, so the order of its four xf entries must stay
    // in step with the constants in TestWorkbook. Each xf in turn points by index into fonts,
    // fills and borders, and the count attributes are plain text to be updated by hand. Format id
    // 164 is the first one free for custom formats, and the two fills are the pair that
    // spreadsheet programs expect at the start of the list.
    out.insert(
        QStringLiteral("xl/styles.xml"),
        (kDecl +
         QStringLiteral(
             "<%1styleSheet %2>"
             "<%1numFmts count=\"1\"><%1numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\\ "
             "hh:mm\"/></%1numFmts>"
             "<%1fonts count=\"2\"><%1font><%1sz val=\"11\"/><%1name "
             "val=\"Calibri\"/></%1font><%1font><%1b/><%1sz val=\"11\"/><%1name "
             "val=\"Calibri\"/></%1font></%1fonts>"
             "<%1fills count=\"2\"><%1fill><%1patternFill "
             "patternType=\"none\"/></%1fill><%1fill><%1patternFill "
             "patternType=\"gray125\"/></%1fill></%1fills>"
             "<%1borders "
             "count=\"1\"><%1border><%1left/><%1right/><%1top/><%1bottom/><%1diagonal/></%1border></"
             "%1borders>"
             "<%1cellStyleXfs count=\"1\"><%1xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
             "borderId=\"0\"/></%1cellStyleXfs>"
             "<%1cellXfs count=\"4\">"
             "<%1xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
             "<%1xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
             "applyNumberFormat=\"1\"/>"
             "<%1xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
             "<%1xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
             "applyNumberFormat=\"1\"/>"
             "</%1cellXfs>"
             "<%1cellStyles count=\"1\"><%1cellStyle name=\"Normal\" xfId=\"0\" "
             "builtinId=\"0\"/></%1cellStyles>"
             "</%1styleSheet>")
             .arg(p, ns))
            .toUtf8());

    // Duplicates are not merged, so a string's position in the list is the index that cells refer
    // to, and both counts equal the list's size.
    QString sst =
        kDecl +
        QStringLiteral("<%1sst %2 count=\"%3\" uniqueCount=\"%3\">").arg(p, ns).arg(sharedStrings.size());
    // xml:space keeps leading and trailing blanks. Filling both markers in one arg() call means a
    // "%1" inside the string is kept as text and not replaced by the prefix.
    for (const QString& s : sharedStrings)
        sst += QStringLiteral("<%1si><%1t xml:space=\"preserve\">%2</%1t></%1si>").arg(p, esc(s));
    sst += QStringLiteral("</%1sst>").arg(p);
    out.insert(QStringLiteral("xl/sharedStrings.xml"), sst.toUtf8());

    out.insert(
        QStringLiteral("xl/theme/theme1.xml"),
        (kDecl + QStringLiteral("<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                                "name=\"Office Theme\"><a:themeElements/></a:theme>"))
            .toUtf8());
    // The length is 8 signature bytes plus 21 of text. No relationship written here targets this
    // part; its type comes from the png default.
    out.insert(QStringLiteral("xl/media/image1.png"),
               QByteArray("\x89PNG\r\n\x1a\n not really a picture", 29));

    for (int i = 0; i < sheets.size(); ++i) {
        const Sheet& s = sheets[i];
        // mc:Ignorable lets a reader that does not know x14ac skip the dyDescent attribute. The
        // dimension stays A1 whatever the rows hold.
        QString x =
            kDecl +
            QStringLiteral(
                "<%1worksheet %2 xmlns:r=\"%3\" "
                "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
                "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" "
                "mc:Ignorable=\"x14ac\">"
                "<%1dimension ref=\"A1\"/><%1sheetViews><%1sheetView workbookViewId=\"0\"/></%1sheetViews>"
                "<%1sheetFormatPr defaultRowHeight=\"15\" x14ac:dyDescent=\"0.25\"/><%1cols><%1col min=\"1\" "
                "max=\"1\" width=\"30\" customWidth=\"1\"/></%1cols>")
                .arg(p, ns, kRel);
        // The rows go in as raw XML, neither escaped nor prefixed, so the caller has to supply
        // well-formed elements that already carry the workbook's prefix.
        x += s.rows.isEmpty() ? QStringLiteral("<%1sheetData/>").arg(p)
                              : QStringLiteral("<%1sheetData>%2</%1sheetData>").arg(p, s.rows);
        // Also raw XML. pageMargins is always added right after it, so it suits elements that the
        // schema places between sheetData and pageMargins, such as mergeCells.
        x += s.afterData;
        x += QStringLiteral("<%1pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                            "header=\"0.3\" footer=\"0.3\"/></%1worksheet>")
                 .arg(p);
        out.insert(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), x.toUtf8());
    }
    if (withCalcChain) {
        QString cc = kDecl + QStringLiteral("<%1calcChain %2>").arg(p, ns);
        // i is the sheet id, so every listed cell belongs to the first sheet. The list is ignored
        // when the flag is off, and an empty list still yields a part.
        for (const QString& c : calcChainCells)
            cc += QStringLiteral("<%1c r=\"%2\" i=\"1\"/>").arg(p, c);
        cc += QStringLiteral("</%1calcChain>").arg(p);
        out.insert(QStringLiteral("xl/calcChain.xml"), cc.toUtf8());
    }
    return out;
}

bool TestWorkbook::write(const QString& path) const {
    const auto all = parts();
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    // The content types part goes first, as office programs write it.
    QStringList names = all.keys();
    // Removing the name before prepending it keeps the part from being written twice. The map's
    // sorted keys already put "[" ahead of "_", "d" and "x", but this way the order does not
    // depend on the other names.
    names.removeAll(QStringLiteral("[Content_Types].xml"));
    names.prepend(QStringLiteral("[Content_Types].xml"));
    for (const QString& name : names) {
        // An archive takes one entry at a time, so each file is closed before the next opens. A
        // failure here returns with the archive already created at the path.
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        f.write(all.value(name));
        f.close();
    }
    // Closing writes the zip's central directory, so the error code is read only afterwards.
    zip.close();
    return zip.getZipError() == ZIP_OK;
}

QByteArray Xlsx_Part(const QString& path, const QString& part) {
    QuaZip zip(path);
    // The archive must be open before a part can be selected, hence the order. An archive that
    // cannot be opened gives the same empty result as a missing or an empty part.
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(part))
        return {};
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList Xlsx_Part_Names(const QString& path) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    // Names come in the archive's directory order, so a file made by write() lists the content
    // types first.
    return zip.getFileNameList();
}
