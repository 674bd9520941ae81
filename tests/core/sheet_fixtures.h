/*
 * Builds small .xlsx packages as bytes in memory and reads single parts back from archives on
 * disk. The XML helpers nest: rel goes into workbookRels, rows into sheetXml and sheet entries
 * into workbookXml. workbookParts gathers the results in a list, which makeZip turns into an
 * archive; a caller may change the list between these two steps, while workbook does both at once.
 * Relationship ids tie the parts together, so the rId1 of the default sheet must match the rId1
 * among the workbook's relations. Text goes into the XML as given and must already be escaped.
 */
#pragma once
// Workbooks made in memory for the spreadsheet tests: parts zipped with
// libzip, and the XML of the parts every workbook has.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

#include <cstdio>
#include <string>
#include <vector>

namespace sheetfix {

// With store the data go in uncompressed, otherwise by libzip's default method; encrypt adds
// AES-128.
struct Part {
    std::string name;
    QByteArray data;
    bool store = false;
    bool encrypt = false;
};

// A ZIP archive of the parts, made with libzip in memory.
inline QByteArray makeZip(const std::vector<Part>& parts)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
    // The archive takes over the source and zip_close releases it. This extra reference keeps the
    // written bytes readable afterwards, and zip_source_free below gives it back.
    zip_source_keep(src);
    zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
    for (const Part& p : parts) {
        // The last argument 0 means libzip neither copies nor frees the data. It reads them only
        // in zip_close, so the parts must live until then.
        zip_source_t* s = zip_source_buffer(z, p.data.constData(), zip_uint64_t(p.data.size()), 0);
        // A second part of the same name replaces the first instead of being refused.
        const zip_int64_t i = zip_file_add(z, p.name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (p.store) zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
        if (p.encrypt) zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_AES_128, "secret");
    }
    zip_close(z);
    QByteArray out;
    zip_source_open(src);
    // The position at the end gives the archive's size; the second seek goes back for the read.
    zip_source_seek(src, 0, SEEK_END);
    out.resize(qsizetype(zip_source_tell(src)));
    zip_source_seek(src, 0, SEEK_SET);
    zip_source_read(src, out.data(), zip_uint64_t(out.size()));
    zip_source_close(src);
    zip_source_free(src);
    zip_error_fini(&err);
    return out;
}

// Part `name` of the archive at `path`: its text, or with `packed` its bytes
// as stored; empty when it cannot be read whole.
inline QByteArray readPart(const QString& path, const char* name, bool packed = false)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        // ZIP_FL_COMPRESSED skips unpacking, so the length to expect is then comp_size and not
        // size.
        if (zip_file_t* f = zip_fopen(z, name, packed ? ZIP_FL_COMPRESSED : 0)) {
            const zip_uint64_t size = packed ? st.comp_size : st.size;
            out.resize(qsizetype(size));
            if (zip_fread(f, out.data(), size) != zip_int64_t(size)) out.clear();
            zip_fclose(f);
        }
    }
    // Closes the archive without writing anything back to it.
    zip_discard(z);
    return out;
}

inline const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The text in before lands ahead of sheetData, for elements that must precede the rows.
inline QByteArray sheetXml(const QByteArray& rows, const QByteArray& before = {})
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"") + kMain +
           "\">" + before + "<sheetData>" + rows + "</sheetData></worksheet>";
}

inline QByteArray sstXml(const QByteArray& items)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"") + kMain + "\">" + items + "</sst>";
}

inline QByteArray rootRels(const QByteArray& target = "xl/workbook.xml")
{
    return "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "officeDocument\" Target=\"" +
           target + "\"/></Relationships>";
}

inline QByteArray workbookXml(const QByteArray& sheets = "<sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/>")
{
    return QByteArray("<?xml version=\"1.0\"?><workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelNs + "\"><sheets>" +
           sheets + "</sheets></workbook>";
}

// A type such as "worksheet" is appended to the relationships namespace. Targets are relative to
// the xl folder when the result is used in workbookRels.
inline QByteArray rel(const char* id, const char* type, const QByteArray& target, bool external = false)
{
    return QByteArray("<Relationship Id=\"") + id + "\" Type=\"" + kRelNs + "/" + type + "\" Target=\"" + target +
           "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
}

inline QByteArray workbookRels(const QByteArray& rels)
{
    return "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           rels + "</Relationships>";
}

// A workbook of one worksheet (xl/worksheets/sheet1.xml) and shared strings.
inline std::vector<Part> workbookParts(const QByteArray& sheet, const QByteArray& sst = sstXml(""))
{
    return {
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", rootRels()},
        {"xl/workbook.xml", workbookXml()},
        {"xl/_rels/workbook.xml.rels",
         workbookRels(rel("rId1", "worksheet", "worksheets/sheet1.xml") + rel("rId2", "sharedStrings", "sharedStrings.xml"))},
        {"xl/worksheets/sheet1.xml", sheet},
        {"xl/sharedStrings.xml", sst},
    };
}

inline QByteArray workbook(const QByteArray& sheet, const QByteArray& sst = sstXml(""))
{
    return makeZip(workbookParts(sheet, sst));
}

}  // namespace sheetfix
