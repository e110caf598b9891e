// The PDF writer plugin (kgpdf): lays out the file the canvas describes with
// qpdf and embeds each font as a subset made by harfbuzz. Loaded by the PDF
// canvas when a file is saved; see PdfFile.h.
#include "PdfFile.h"

// Must stand before the qpdf includes, because their headers read it when they are compiled.
#define POINTERHOLDER_TRANSITION 4 // qpdf: std::shared_ptr only
#include <exception>
#include <type_traits>

#include <harfbuzz/hb-ot.h>
#include <harfbuzz/hb-subset.h>
#include <harfbuzz/hb.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace {

// ---- Font programs ---------------------------------------------------------------

hb_blob_t* blobOf(const QByteArray& data) {
    // The heap copy shares the array's bytes and keeps them alive for as long as harfbuzz refers
    // to the blob; the callback deletes it when the last reference goes.
    auto* held = new QByteArray(data);
    return hb_blob_create(held->constData(), unsigned(held->size()), HB_MEMORY_MODE_READONLY, held,
                          [](void* p) { delete static_cast<QByteArray*>(p); });
}

// The face from its file (mapped: the subsetter reads only what it needs of
// a large CJK font) or built from its tables.
hb_face_t* faceOf(const PdfFile::Font& f) {
    // A file that cannot be opened falls through to the tables, just as an empty name does. The
    // caller owns the returned face either way.
    if (!f.file.empty()) {
        if (hb_blob_t* blob = hb_blob_create_from_file_or_fail(f.file.c_str())) {
            hb_face_t* face = hb_face_create(blob, f.faceIndex);
            // The face holds its own reference to the blob, so this one is given up at once; the
            // same goes for the tables below.
            hb_blob_destroy(blob);
            return face;
        }
    }
    hb_face_t* builder = hb_face_builder_create();
    for (const auto& [tag, data] : f.tables) {
        hb_blob_t* blob = blobOf(data);
        hb_face_builder_add_table(builder, hb_tag_from_string(tag.data(), int(tag.size())), blob);
        hb_blob_destroy(blob);
    }
    return builder;
}

// The font program holding only the glyphs used, at their original numbers,
// without hinting; falls back to the whole font when the subset fails.
struct FontProgram {
    QByteArray data;
    // Set when the face has a "CFF " table, that is, PostScript outlines. It decides the font file
    // key, the stream's entries and the CID font type in fontObject, which must all agree.
    bool cff = false;
    QString postScriptName;
};

FontProgram fontProgram(const PdfFile::Font& f) {
    FontProgram out;
    hb_face_t* face = faceOf(f);
    // A missing table comes back as an empty blob rather than null, so its length is the test, and
    // the reference is released in both cases.
    hb_blob_t* cff = hb_face_reference_table(face, HB_TAG('C', 'F', 'F', ' '));
    out.cff = hb_blob_get_length(cff) > 0;
    hb_blob_destroy(cff);
    char name[128] = {};
    // Goes in as the buffer's size and comes back as the length written. The zeroed buffer leaves
    // an empty string when the face has no such name, and the fallback then applies.
    unsigned length = sizeof name;
    if (hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &length, name) > 0)
        out.postScriptName = QString::fromUtf8(name);
    if (out.postScriptName.isEmpty()) out.postScriptName = f.fallbackName;
    // The name becomes part of a PDF name object and PostScript names hold no spaces, but a
    // fallback made of family and style may.
    out.postScriptName.remove(QLatin1Char(' '));

    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    hb_face_t* subset = nullptr;
    if (input) {
        hb_set_t* glyphs = hb_subset_input_glyph_set(input);
        // Glyph 0 is the font's missing-glyph shape, which a font program is expected to contain
        // even if no text used it.
        hb_set_add(glyphs, 0);
        for (unsigned g : f.glyphs)
            hb_set_add(glyphs, g);
        // What a PDF reader does not use: layout, vertical metrics, bitmaps, colour.
        static const char* const drop[] = {
            "GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "vhea", "vmtx", "VORG", "kern", "gasp", "hdmx",
            "LTSH", "PCLT", "VDMX", "DSIG", "morx", "mort", "feat", "prop", "trak", "meta", "STAT", "COLR",
            "CPAL", "sbix", "CBDT", "CBLC", "EBDT", "EBLC", "EBSC", "SVG ", "bdat", "bloc"};
        // The set already holds harfbuzz's own default tables to drop; these are added to it. Like
        // the glyph set, it belongs to the input and is not freed here.
        hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
        for (const char* tag : drop)
            hb_set_add(dropped, HB_TAG(tag[0], tag[1], tag[2], tag[3]));
        // The page content uses glyph numbers as character codes, so renumbering the kept glyphs
        // would make the text draw wrong shapes. Unused numbers stay as empty slots.
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
        subset = hb_subset_or_fail(face, input);
        hb_subset_input_destroy(input);
    }
    hb_blob_t* blob = hb_face_reference_blob(subset ? subset : face);
    unsigned size = 0;
    const char* data = hb_blob_get_data(blob, &size);
    // Copies the bytes, because the pointer is valid only while the blob lives.
    out.data = QByteArray(data, qsizetype(size));
    hb_blob_destroy(blob);
    if (subset) hb_face_destroy(subset);
    hb_face_destroy(face);
    return out;
}

// ---- Objects -------------------------------------------------------------------

QPDFObjectHandle name(const std::string& n) {
    return QPDFObjectHandle::newName(n);
}
// Goes through appendNumber to get its limits and short form: 841.8898 is written as 841.89.
QPDFObjectHandle real(double v) {
    std::string s;
    PdfFile::appendNumber(s, v);
    return QPDFObjectHandle::newReal(s);
}
QPDFObjectHandle deflatedStream(QPDF& pdf, const QByteArray& data) {
    QPDFObjectHandle s = QPDFObjectHandle::newStream(&pdf);
    // The bytes are compressed already, so the filter is only declared here. Passing uncompressed
    // data would give a stream readers cannot decode.
    s.replaceStreamData(std::string(data.constData(), size_t(data.size())), name("/FlateDecode"),
                        QPDFObjectHandle::newNull());
    return s;
}

QPDFObjectHandle fontObject(QPDF& pdf, const PdfFile::Font& f) {
    const FontProgram program = fontProgram(f);
    // For example "/ABCDEF+SomeFont". The descriptor and both font dictionaries must carry this
    // same name.
    const std::string base = "/" + f.tag + "+" + program.postScriptName.toStdString();

    QPDFObjectHandle file =
        deflatedStream(pdf, PdfFile::deflate(program.data.constData(), program.data.size()));
    if (program.cff)
        file.getDict().replaceKey("/Subtype", name("/OpenType"));
    else
        file.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(program.data.size()));

    QPDFObjectHandle descriptor = QPDFObjectHandle::newDictionary();
    descriptor.replaceKey("/Type", name("/FontDescriptor"));
    descriptor.replaceKey("/FontName", name(base));
    descriptor.replaceKey("/Flags", QPDFObjectHandle::newInteger(4));
    descriptor.replaceKey("/FontBBox", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                           real(f.box[0]), real(f.box[1]), real(f.box[2]), real(f.box[3])}));
    descriptor.replaceKey("/ItalicAngle", QPDFObjectHandle::newInteger(0));
    descriptor.replaceKey("/Ascent", real(f.ascent));
    descriptor.replaceKey("/Descent", real(f.descent));
    descriptor.replaceKey("/CapHeight", real(f.capHeight));
    descriptor.replaceKey("/StemV", QPDFObjectHandle::newInteger(80));
    descriptor.replaceKey(program.cff ? "/FontFile3" : "/FontFile2", file);

    // Runs of consecutive glyphs, each with the list of its widths.
    std::vector<QPDFObjectHandle> widths;
    // Relies on ascending glyphs. Glyphs 5, 6, 7, 20 with widths 500, 500, 600, 1000 give [5 [500
    // 500 600] 20 [1000]]. Each pass takes at least one glyph, so the loop ends, and a glyph
    // without a width gets 0.
    for (size_t i = 0; i < f.glyphs.size();) {
        size_t j = i;
        std::vector<QPDFObjectHandle> group;
        while (j < f.glyphs.size() && f.glyphs[j] == f.glyphs[i] + unsigned(j - i)) {
            group.push_back(real(j < f.widths.size() ? f.widths[j] : 0));
            ++j;
        }
        widths.push_back(QPDFObjectHandle::newInteger(f.glyphs[i]));
        widths.push_back(QPDFObjectHandle::newArray(group));
        i = j;
    }

    QPDFObjectHandle cid = QPDFObjectHandle::newDictionary();
    cid.replaceKey("/Type", name("/Font"));
    cid.replaceKey("/Subtype", name(program.cff ? "/CIDFontType0" : "/CIDFontType2"));
    cid.replaceKey("/BaseFont", name(base));
    cid.replaceKey("/CIDSystemInfo", QPDFObjectHandle::parse("<< /Registry (Adobe) /Ordering (Identity) "
                                                             "/Supplement 0 >>"));
    cid.replaceKey("/FontDescriptor", pdf.makeIndirectObject(descriptor));
    cid.replaceKey("/DW", QPDFObjectHandle::newInteger(1000));
    cid.replaceKey("/W", QPDFObjectHandle::newArray(widths));
    // Only TrueType-based CID fonts take this map; Identity makes the character code the glyph
    // number, which needs the retained numbering of the subset.
    if (!program.cff) cid.replaceKey("/CIDToGIDMap", name("/Identity"));

    // The outer font that pages select. It leads to the CID font, then the descriptor, then the
    // font file, while its ToUnicode map serves text extraction alone.
    QPDFObjectHandle type0 = QPDFObjectHandle::newDictionary();
    type0.replaceKey("/Type", name("/Font"));
    type0.replaceKey("/Subtype", name("/Type0"));
    type0.replaceKey("/BaseFont", name(base));
    type0.replaceKey("/Encoding", name("/Identity-H"));
    type0.replaceKey("/DescendantFonts",
                     QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{pdf.makeIndirectObject(cid)}));
    type0.replaceKey("/ToUnicode", deflatedStream(pdf, f.toUnicode));
    return pdf.makeIndirectObject(type0);
}

bool write(PdfFile::Document& doc, QByteArray* out) {
    QPDF pdf;
    pdf.emptyPDF();
    // Keeps qpdf from printing warnings to the standard error stream; real failures still arrive
    // as exceptions.
    pdf.setSuppressWarnings(true);

    QPDFObjectHandle fontDict = QPDFObjectHandle::newDictionary();
    for (const PdfFile::Font& f : doc.fonts)
        fontDict.replaceKey("/" + f.resource, fontObject(pdf, f));

    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    for (size_t i = 0; i < doc.images.size(); ++i) {
        const PdfFile::Image& im = doc.images[i];
        // The picture's samples, 8 bits each, in the given colour space.
        auto picture = [&](const QByteArray& samples, const char* colourSpace) {
            QPDFObjectHandle stream = deflatedStream(pdf, samples);
            QPDFObjectHandle dict = stream.getDict();
            dict.replaceKey("/Type", name("/XObject"));
            dict.replaceKey("/Subtype", name("/Image"));
            dict.replaceKey("/Width", QPDFObjectHandle::newInteger(im.width));
            dict.replaceKey("/Height", QPDFObjectHandle::newInteger(im.height));
            dict.replaceKey("/ColorSpace", name(colourSpace));
            dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
            return stream;
        };
        QPDFObjectHandle s = picture(im.rgb, "/DeviceRGB");
        // The alpha becomes a grey picture of the same width and height, used as a soft mask.
        // Without one the picture is opaque.
        if (!im.alpha.isEmpty()) s.getDict().replaceKey("/SMask", picture(im.alpha, "/DeviceGray"));
        // The index is the picture's name in the content streams, so the order of doc.images must
        // not change once pages are drawn.
        xobjects.replaceKey("/Im" + std::to_string(i), s);
    }

    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fontDict);
    if (!doc.images.empty()) resources.replaceKey("/XObject", xobjects);
    // Made indirect so that the pages refer to one shared dictionary instead of each carrying a
    // copy.
    resources = pdf.makeIndirectObject(resources);

    const QPDFObjectHandle mediaBox = QPDFObjectHandle::newArray(
        std::vector<QPDFObjectHandle>{QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(0),
                                      real(doc.width), real(doc.height)});
    QPDFPageDocumentHelper pageHelper(pdf);
    for (QByteArray& page : doc.pages) {
        QPDFObjectHandle p = QPDFObjectHandle::newDictionary();
        p.replaceKey("/Type", name("/Page"));
        p.replaceKey("/MediaBox", mediaBox);
        p.replaceKey("/Resources", resources);
        p.replaceKey("/Contents", deflatedStream(pdf, page));
        // Freed page by page, so that the whole set of pages is not held twice. The document's
        // pages are empty afterwards.
        page = QByteArray(); // the writer holds its own copy
        // False appends after the existing pages, which keeps the document's order.
        pageHelper.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(p)), false);
    }

    QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
    // The text is passed as UTF-8, which newUnicodeString expects and converts to a PDF text
    // string.
    info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(doc.creator.toStdString()));
    info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(doc.creator.toStdString()));
    info.replaceKey("/CreationDate", QPDFObjectHandle::newString(doc.creationDate.toStdString()));
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // Together with the next setting this passes streams through as they are, neither inflated nor
    // compressed again. All settings must come before write().
    writer.setCompressStreams(false);
    writer.setDecodeLevel(qpdf_dl_none);
    // Gathers objects that are not streams into object streams, which makes the file smaller.
    writer.setObjectStreamMode(qpdf_o_generate);
    // OpenType font programs, as embedded for CFF faces, need PDF 1.6; object streams need 1.5.
    writer.setMinimumPDFVersion("1.6");
    writer.write();
    // The buffer is available only after write() and is copied into the result before this pointer
    // lets it go.
    const std::shared_ptr<Buffer> made = writer.getBufferSharedPointer();
    *out = QByteArray(reinterpret_cast<const char*>(made->getBuffer()), qsizetype(made->getSize()));
    return true;
}

} // namespace

// The unmangled C name must match writeEntryName in PdfFile.h, which is plain text the compiler
// cannot compare. After a failure some pages may already be released, so the same document cannot
// be passed again.
extern "C" Q_DECL_EXPORT bool kgWritePdf(PdfFile::Document& document, QByteArray* file, QString* error) {
    // Stops the build if the signature drifts from the type in the shared header, since a
    // looked-up symbol carries no type.
    static_assert(std::is_same_v<decltype(&kgWritePdf), PdfFile::WriteFunction>);
    // Standard exceptions become a false result with their message and do not cross the plugin
    // boundary. The output is assigned last, so a failure inside qpdf leaves it unchanged.
    try {
        return write(document, file);
    } catch (const std::exception& e) {
        if (error) *error = QString::fromLocal8Bit(e.what());
        return false;
    }
}
