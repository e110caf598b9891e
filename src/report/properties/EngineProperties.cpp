/*
 * Carries the report engine's settings between a live engine, a plain struct and a map of texts
 * kept in the ini file. On the way in, load gathers the texts, fromStore parses them and applyTo
 * hands the result to an engine; on the way out, fromEngine, toStore and save do the reverse.
 * Reading and writing share one set of defaults for missing keys, which differs in places from the
 * struct's initial values; those serve when the section holds nothing at all. The unit helpers at
 * the end turn twips into millimetre text and back.
 */
#include "EngineProperties.h"

#include "data/IniFile.h"
#include "report/engine/ReportDocument.h"
#include "report/engine/ReportEngine.h"

#include <QRegularExpression>
#include <cmath>

namespace {
using ReportCommands::number;
QString flagText(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// Holds the store by reference, so it must not outlive the map it was made from. A blank value
// counts as missing.
struct Lookup {
    const EngineProperties::Store& store;
    bool has(const QString& k) const { return store.contains(k) && !store.value(k).trimmed().isEmpty(); }
    // Parses as a double and then rounds, so "12.7" gives 13; in the default rounding mode a half
    // goes to the even neighbour and "2.5" gives 2. Unreadable text gives the default.
    int integer(const QString& k, int missing) const {
        bool ok = false;
        const double v = store.value(k).trimmed().toDouble(&ok);
        return has(k) && ok ? int(std::nearbyint(v)) : missing;
    }
    float single(const QString& k, float missing) const {
        bool ok = false;
        const float v = store.value(k).trimmed().toFloat(&ok);
        return has(k) && ok ? v : missing;
    }
    // A value that is present but none of the three accepted spellings is false, not the default:
    // with a default of true, "no" still gives false.
    bool flag(const QString& k, bool missing) const {
        if (!has(k)) return missing;
        const QString v = store.value(k).trimmed().toLower();
        return v == u"1" || v == u"true" || v == u"-1";
    }
};
} // namespace

// The order of the eight fields is fixed, as fontFromText reads them back by position. A comma in
// the name would add a field and make the reader refuse the text.
QString EngineProperties::fontText(const FontSpec& f) {
    // This form of arg fills all places in one pass, so a percent sign in a font name is not taken
    // for a placeholder.
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8")
        .arg(f.name, ReportCommands::fontSize(f.size), flagText(f.bold), flagText(f.italic),
             flagText(f.underline), flagText(f.strikeout), QString::number(f.weight),
             QString::number(f.charset));
}

// Refused text gives a default FontSpec and sets ok to false; ok may be null when the caller does
// not care.
FontSpec EngineProperties::fontFromText(const QString& text, bool* ok) {
    FontSpec f;
    const QStringList p = text.split(QLatin1Char(','));
    const bool good = p.size() == 8 && !p.at(0).trimmed().isEmpty() && p.at(1).toDouble() > 0;
    if (ok) *ok = good;
    if (!good) return f;
    f.name = p.at(0).trimmed();
    f.size = p.at(1).toDouble();
    // The flags must be exactly "1", without spaces. A weight or charset that is no whole number
    // becomes 0 and does not cause a refusal.
    f.bold = p.at(2) == u"1";
    f.italic = p.at(3) == u"1";
    f.underline = p.at(4) == u"1";
    f.strikeout = p.at(5) == u"1";
    f.weight = p.at(6).toInt();
    f.charset = p.at(7).toInt();
    return f;
}

// Both load and save walk this list, so a key left out here never reaches the ini file, even when
// fromStore and toStore know it. The spelling must match theirs, including the opening bracket
// that save tests for.
QStringList EngineProperties::keys() {
    return {QStringLiteral("bottomcellmargin"),
            QStringLiteral("bottommargin"),
            QStringLiteral("drawstyle"),
            QStringLiteral("drawmode"),
            QStringLiteral("drawwidth"),
            QStringLiteral("(fontstrikethru"),
            QStringLiteral("fontunderline"),
            QStringLiteral("forecolor"),
            QStringLiteral("leftcellmargin"),
            QStringLiteral("leftmargin"),
            QStringLiteral("orientation"),
            QStringLiteral("rightcellmargin"),
            QStringLiteral("rightmargin"),
            QStringLiteral("topcellmargin"),
            QStringLiteral("topmargin"),
            QStringLiteral("currentx"),
            QStringLiteral("currenty"),
            QStringLiteral("scaleheight"),
            QStringLiteral("scalewidth"),
            QStringLiteral("papersize"),
            QStringLiteral("ToolBarvisible"),
            QStringLiteral("font"),
            QStringLiteral("rowspace"),
            QStringLiteral("cellrowspace"),
            QStringLiteral("printlinetimes"),
            QStringLiteral("numbermulline"),
            QStringLiteral("datemulline"),
            QStringLiteral("fontsizemin"),
            QStringLiteral("footerfontname"),
            QStringLiteral("footerfontsize"),
            QStringLiteral("zoom")};
}

// The keys scaleheight and scalewidth are not read back: both members keep 0 here, and applyTo
// does not pass them on.
EngineProperties EngineProperties::fromStore(const Store& store) {
    const Lookup s{store};
    EngineProperties p;
    // These defaults are for a key missing from a store that holds others. The page margin of 1134
    // twips is 1134 × 10 ÷ 567 = 20 mm, while a new struct starts at 850, shown as 14.99 mm.
    p.bottomCellMargin = s.integer(QStringLiteral("bottomcellmargin"), 100);
    p.bottomMargin = s.integer(QStringLiteral("bottommargin"), 1134);
    p.drawStyle = s.integer(QStringLiteral("drawstyle"), 0);
    p.drawMode = s.integer(QStringLiteral("drawmode"), 13);
    p.drawWidth = s.integer(QStringLiteral("drawwidth"), 1);
    p.fontStrikethru = s.flag(QStringLiteral("(fontstrikethru"), false);
    p.fontUnderline = s.flag(QStringLiteral("fontunderline"), false);
    p.foreColor = s.integer(QStringLiteral("forecolor"), 0);
    p.leftCellMargin = s.integer(QStringLiteral("leftcellmargin"), 50);
    p.leftMargin = s.integer(QStringLiteral("leftmargin"), 1134);
    p.orientation = s.integer(QStringLiteral("orientation"), 1);
    p.rightCellMargin = s.integer(QStringLiteral("rightcellmargin"), 50);
    p.rightMargin = s.integer(QStringLiteral("rightmargin"), 1134);
    p.topCellMargin = s.integer(QStringLiteral("topcellmargin"), 100);
    p.topMargin = s.integer(QStringLiteral("topmargin"), 1134);
    p.currentX = s.single(QStringLiteral("currentx"), 0);
    p.currentY = s.single(QStringLiteral("currenty"), 0);
    p.paperSize = s.integer(QStringLiteral("papersize"), 9);
    p.toolBarVisible = s.flag(QStringLiteral("ToolBarvisible"), true);
    bool fontOk = false;
    // An absent key gives an empty text, which splits into one part instead of eight and so leaves
    // fontOk false.
    const FontSpec f = fontFromText(store.value(QStringLiteral("font")), &fontOk);
    // Without a stored font the engine keeps the printer's default face.
    p.font = fontOk ? f : FontSpec{};
    p.rowSpace = s.single(QStringLiteral("rowspace"), 1);
    p.cellRowSpace = s.single(QStringLiteral("cellrowspace"), 0.2f);
    p.printLineTimes = s.single(QStringLiteral("printlinetimes"), 3);
    p.numberMulline = s.flag(QStringLiteral("numbermulline"), false);
    p.dateMulline = s.flag(QStringLiteral("datemulline"), true);
    // A missing key means 6, although a new struct starts at 7. As toStore leaves out 6 and writes
    // 7, both values survive saving and loading.
    p.fontSizeMin = s.single(QStringLiteral("fontsizemin"), 6);
    p.footerFontName = s.has(QStringLiteral("footerfontname"))
                           ? store.value(QStringLiteral("footerfontname")).trimmed()
                           : QStringLiteral("楷体_GB2312");
    p.footerFontSize = s.integer(QStringLiteral("footerfontsize"), 9);
    p.zoom = s.integer(QStringLiteral("zoom"), 100);
    return p;
}

// The separate strikethrough and underline members get no entry; the font text carries the font's
// own two flags.
EngineProperties::Store EngineProperties::toStore() const {
    Store s;
    s.insert(QStringLiteral("bottomcellmargin"), number(bottomCellMargin));
    s.insert(QStringLiteral("bottommargin"), number(bottomMargin));
    s.insert(QStringLiteral("drawstyle"), number(drawStyle));
    s.insert(QStringLiteral("drawmode"), number(drawMode));
    s.insert(QStringLiteral("drawwidth"), number(drawWidth));
    s.insert(QStringLiteral("forecolor"), number(foreColor));
    s.insert(QStringLiteral("leftcellmargin"), number(leftCellMargin));
    s.insert(QStringLiteral("leftmargin"), number(leftMargin));
    s.insert(QStringLiteral("orientation"), number(orientation));
    s.insert(QStringLiteral("rightcellmargin"), number(rightCellMargin));
    s.insert(QStringLiteral("rightmargin"), number(rightMargin));
    s.insert(QStringLiteral("topcellmargin"), number(topCellMargin));
    s.insert(QStringLiteral("topmargin"), number(topMargin));
    s.insert(QStringLiteral("currentx"), number(currentX));
    s.insert(QStringLiteral("currenty"), number(currentY));
    s.insert(QStringLiteral("scaleheight"), number(scaleHeight));
    s.insert(QStringLiteral("scalewidth"), number(scaleWidth));
    s.insert(QStringLiteral("papersize"), number(paperSize));
    s.insert(QStringLiteral("ToolBarvisible"), flagText(toolBarVisible));
    s.insert(QStringLiteral("font"), fontText(font));
    // From here on a value is stored only when it differs from what fromStore assumes for a
    // missing key. Each literal must equal its counterpart there; if one is changed alone, a value
    // left out comes back as another.
    if (rowSpace != 1) s.insert(QStringLiteral("rowspace"), number(rowSpace));
    // The float suffix matters: a float holding 0.2 never equals the double 0.2, so without it the
    // default would be written too.
    if (cellRowSpace != 0.2f) s.insert(QStringLiteral("cellrowspace"), number(cellRowSpace));
    if (printLineTimes != 3) s.insert(QStringLiteral("printlinetimes"), number(printLineTimes));
    if (numberMulline) s.insert(QStringLiteral("numbermulline"), flagText(numberMulline));
    if (!dateMulline) s.insert(QStringLiteral("datemulline"), flagText(dateMulline));
    if (fontSizeMin != 6) s.insert(QStringLiteral("fontsizemin"), number(fontSizeMin));
    if (footerFontName != u"楷体_GB2312") s.insert(QStringLiteral("footerfontname"), footerFontName);
    if (footerFontSize != 9) s.insert(QStringLiteral("footerfontsize"), number(footerFontSize));
    if (zoom != 100) s.insert(QStringLiteral("zoom"), number(zoom));
    return s;
}

// Takes a snapshot; later changes to the engine do not reach the struct. The scale sizes get their
// values here and not from a store.
EngineProperties EngineProperties::fromEngine(const ReportEngine& e) {
    EngineProperties p;
    p.bottomCellMargin = e.BottomCellMargin();
    p.bottomMargin = e.BottomMargin();
    p.drawStyle = e.DrawStyle();
    p.drawMode = e.DrawMode();
    p.drawWidth = e.DrawWidth();
    p.fontStrikethru = e.FontStrikethru();
    p.fontUnderline = e.FontUnderline();
    p.foreColor = e.ForeColor();
    p.leftCellMargin = e.leftcellmargin();
    p.leftMargin = e.LeftMargin();
    p.orientation = e.Orientation();
    p.rightCellMargin = e.Rightcellmargin();
    p.rightMargin = e.RightMargin();
    p.topCellMargin = e.TopCellMargin();
    p.topMargin = e.TopMargin();
    p.currentX = e.CurrentX();
    p.currentY = e.CurrentY();
    p.scaleHeight = e.ScaleHeight();
    p.scaleWidth = e.ScaleWidth();
    p.paperSize = e.PaperSize();
    p.toolBarVisible = e.ToolBarvisible();
    p.font = e.font();
    p.rowSpace = e.RowSpace();
    p.cellRowSpace = e.cellrowspace();
    p.printLineTimes = e.printlinetimes();
    p.numberMulline = e.NumberMulline();
    p.dateMulline = e.DateMulline();
    p.fontSizeMin = e.FontSizeMin();
    p.footerFontName = e.FooterFontName();
    p.footerFontSize = e.FooterFontSize();
    p.zoom = e.Zoom();
    return p;
}

void EngineProperties::applyTo(ReportEngine& e) const {
    e.setBottomCellMargin(bottomCellMargin);
    e.setBottomMargin(bottomMargin);
    e.setDrawStyle(drawStyle);
    e.setDrawMode(drawMode);
    e.setDrawWidth(drawWidth);
    // The separate flags and the font's own are merged in a copy, so either one turns the effect
    // on while the font member stays as it was. An underline flag of true with a plain font gives
    // an underlined one.
    FontSpec f = font;
    f.strikeout = fontStrikethru || font.strikeout;
    f.underline = fontUnderline || font.underline;
    e.setForeColor(foreColor);
    e.setleftcellmargin(leftCellMargin);
    e.setLeftMargin(leftMargin);
    e.setOrientation(orientation);
    e.setRightcellmargin(rightCellMargin);
    e.setRightMargin(rightMargin);
    e.setTopCellMargin(topCellMargin);
    e.setTopMargin(topMargin);
    e.setCurrentX(currentX);
    e.setCurrentY(currentY);
    e.setPaperSize(paperSize);
    e.setToolBarvisible(toolBarVisible);
    e.setFont(f);
    e.setRowSpace(rowSpace);
    e.setcellrowspace(cellRowSpace);
    e.setprintlinetimes(printLineTimes);
    e.setNumberMulline(numberMulline);
    e.setDateMulline(dateMulline);
    e.setFontSizeMin(fontSizeMin);
    e.setFooterFontName(footerFontName);
    e.setFooterFontSize(footerFontSize);
    e.setZoom(zoom);
}

namespace EngineSettings {

EngineProperties load() {
    EngineProperties::Store store;
    for (const QString& k : EngineProperties::keys()) {
        const QString v = Settings::read(Section, k);
        if (!v.isEmpty()) store.insert(k, v);
    }
    // Once save has run, the section is no longer empty, because toStore always supplies the
    // margins among others. From then on missing keys take the defaults of fromStore.
    if (store.isEmpty()) return EngineProperties::newEngine();
    return EngineProperties::fromStore(store);
}

void save(const EngineProperties& p) {
    const EngineProperties::Store store = p.toStore();
    // Walks the key list and not the map, so that a key toStore left out still overwrites its old
    // text: when zoom returns from 150 to 100, the stored 150 is blanked and the next load gives
    // 100.
    for (const QString& k : EngineProperties::keys()) {
        if (k.startsWith(QLatin1Char('(')) || k == u"fontunderline") continue; // read only
        // A key stored only when it differs is written empty otherwise, which reads as missing.
        Settings::write(Section, k, store.value(k));
    }
}

} // namespace EngineSettings

namespace PropertyUnits {
// Two decimals are enough to get the same twips back: the text is off by at most 0.005 mm, about
// 0.28 twips, which later rounding removes. So 50 twips shows as 0.88, and 0.88 gives 49.896,
// again 50.
QString toMillimetres(int twips) {
    const double mm = std::round(twips * 10.0 / 567.0 * 100.0) / 100.0;
    // The fixed two decimals guarantee a point, so the pattern strips zeros behind it and not
    // those of a whole number: 20.00 becomes 20, 1.50 becomes 1.5 and 100.00 becomes 100.
    return QString::number(mm, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}
// The fraction is left for the caller to round: 15 mm gives 850.5 here, which the property pages
// turn into 850.
double fromMillimetres(double mm) {
    return mm * 567.0 / 10.0;
}
} // namespace PropertyUnits
