#pragma once
#include <QDialog>

class QLineEdit;
class StretchedPicture;

// frm幼儿园信息设置: the kindergarten's own details, kept in the settings file.
class KindergartenInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit KindergartenInfoDialog(QWidget* parent = nullptr);
    void save();

private:
    struct Field {
        QLineEdit* edit;
        QString key;
    };
    QList<Field> m_fields;
};

// frm背景图: chooses the picture of the main window's free area.
class BackgroundDialog : public QDialog {
    Q_OBJECT
public:
    explicit BackgroundDialog(QWidget* parent = nullptr);
    void choose();
    void save();
    const QString& chosen() const { return m_chosen; }
    // Where a chosen picture is kept: itself when it is already in the
    // background directory, else a copy there under a new random name.
    static QString storeInBackgroundDir(const QString& path, QString* error);

private:
    StretchedPicture* imgBack;
    QString m_chosen;
};
