#pragma once
#include <QImage>
#include <QLabel>
#include <optional>

// The photo frame of the record editors (imgPic): shows the picture stretched
// to 133 × 165 pixels; its Tag property holds the path of the picture file,
// empty when there is none.
class PhotoFrame : public QLabel {
    Q_OBJECT
public:
    explicit PhotoFrame(QWidget* parent = nullptr);

    QString path() const;
    QImage picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }

    // Shows the picture of the file and keeps its path. When the file cannot
    // be read, the frame is left as it was and false is answered.
    bool loadFile(const QString& path);
    // Asks for a picture file and shows it; an unreadable file is refused
    // with a message and the photo shown before stays.
    void chooseFile();
    // The photo of a stored record: keeps the stored text as the path even
    // when the picture is found elsewhere (the Photo folder of this
    // installation) or not at all, so that saving an unchanged record keeps it.
    void showStored(const QString& stored);
    // True while the path is still the stored text shown by showStored().
    bool isStoredUnchanged() const { return m_stored && path() == *m_stored; }
    // A picture already in memory (a photograph just taken) and its file.
    void setPicture(const QImage& picture, const QString& path);
    // No picture, empty path.
    void clearPhoto();

private:
    QImage m_picture;
    std::optional<QString> m_stored;
};

// The copy of a chosen picture stored in the Photo folder for a save that may
// still fail (another desk changed the record, the disk is full): unless the
// save keeps it, it is removed when this goes, and the frame names the chosen
// file again, so that a refused save leaves no picture nobody refers to. A
// path that was not copied now (unchanged, or already in the folder) is left
// alone.
class StoredPhotoCopy {
public:
    StoredPhotoCopy(PhotoFrame* frame, QString chosen, QString stored);
    ~StoredPhotoCopy();
    StoredPhotoCopy(const StoredPhotoCopy&) = delete;
    StoredPhotoCopy& operator=(const StoredPhotoCopy&) = delete;
    // The record now names the copy.
    void keep() { m_kept = true; }

private:
    PhotoFrame* m_frame;
    QString m_chosen, m_stored;
    bool m_kept = false;
};
