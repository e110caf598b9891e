#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// The font of the recorder: what the page texts carry.
struct FontSpec {
    QString name = QStringLiteral("宋体");
    double size = 12.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int weight = 400;
    int charset = 134;

    bool operator==(const FontSpec&) const = default;
};

// Text measurement on one fixed device, independent of the screen and of the
// printer: fonts are sized in twips (1 point = 20 twips) and measured with
// hinting off, so a document breaks its lines and pages the same way on every
// machine, on screen, on paper and in a PDF. A line of text is one em high
// (the ideographic em box of the CJK fonts), with the baseline 0.88 em below
// its top, as in the Song fonts the reports were laid out for.
class TextMeasure {
public:
    // The font in twips (logical pixels = twips), ready for drawing on a
    // painter whose transform maps twips to the device.
    static QFont fontFor(const FontSpec& spec, double sizeOverride = 0);

    void setFont(const FontSpec& spec);
    const FontSpec& spec() const { return m_spec; }

    double width(QStringView text) const;
    // Lines of the text (split at carriage returns) times the line height.
    double height(QStringView text) const;
    double lineHeight() const { return m_em; }
    double ascent() const { return m_em * 0.88; }

    // The largest end e in [minEnd, text.size()] such that the width of
    // text[from, e) does not exceed limit, assuming widths grow with length;
    // minEnd itself when even that is too wide. Measures O(log n) prefixes
    // instead of every growing prefix.
    qsizetype fitEnd(QStringView text, qsizetype from, qsizetype minEnd, double limit) const;

private:
    FontSpec m_spec;
    std::optional<QFontMetricsF> m_metrics;
    // Advances of single characters as they are met, shared by every measure
    // of the same font.
    struct Advances;
    std::shared_ptr<Advances> m_advances;
    double advance(char16_t c) const;
    static bool simple(QStringView text);
    double m_em = 240;
    void ensure() const;
};
