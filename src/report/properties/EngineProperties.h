#pragma once
#include "report/engine/TextMeasure.h"

#include <QMap>
#include <QString>

class ReportEngine;

// The engine's stored settings: keys, defaults of a newly placed engine,
// defaults for a missing key, and which keys are stored only when they
// differ from their default.
struct EngineProperties {
    int bottomCellMargin = 50;
    int bottomMargin = 850;
    int drawStyle = 0;
    int drawMode = 13;
    int drawWidth = 1;
    bool fontStrikethru = false;
    bool fontUnderline = false;
    int foreColor = 0;
    int leftCellMargin = 50;
    int leftMargin = 850;
    int orientation = 1;
    int rightCellMargin = 50;
    int rightMargin = 850;
    int topCellMargin = 50;
    int topMargin = 850;
    float currentX = 0;
    float currentY = 0;
    float scaleHeight = 0;
    float scaleWidth = 0;
    int paperSize = 9;
    bool toolBarVisible = true;
    FontSpec font;
    float rowSpace = 1;
    float cellRowSpace = 0.2f;
    float printLineTimes = 3;
    bool numberMulline = false;
    bool dateMulline = true;
    float fontSizeMin = 7;
    QString footerFontName = QStringLiteral("楷体_GB2312");
    int footerFontSize = 9;
    int zoom = 100;

    using Store = QMap<QString, QString>;

    // A newly placed engine.
    static EngineProperties newEngine() { return {}; }
    // Read from a store; a missing key takes its own default.
    static EngineProperties fromStore(const Store& store);
    // The keys and values written to a store.
    Store toStore() const;

    static EngineProperties fromEngine(const ReportEngine& engine);
    // Applies the values in the order of the store's table: orientation
    // before paper, as both read the page size.
    void applyTo(ReportEngine& engine) const;

    // Every key a store may hold.
    static QStringList keys();

    static QString fontText(const FontSpec& f);
    static FontSpec fontFromText(const QString& text, bool* ok = nullptr);
};

// Where the engine's settings are kept between runs: the section "报表引擎"
// of Setting.ini. A section without any key (a fresh installation) gives a
// newly placed engine.
namespace EngineSettings {
inline const QString Section = QStringLiteral("报表引擎");
EngineProperties load();
void save(const EngineProperties& p);
} // namespace EngineSettings

// Millimetre texts of the property pages.
namespace PropertyUnits {
// twips × 10 ÷ 567, rounded to two decimals.
QString toMillimetres(int twips);
// Millimetres × 567 ÷ 10, the value before the 16-bit property rounds it.
double fromMillimetres(double mm);
} // namespace PropertyUnits
