#pragma once
#include <QMainWindow>
#include <QPixmap>

class QAction;
class QFrame;
class QLabel;
class QToolBar;

// The background picture, stretched to its box.
class StretchedPicture : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setPicture(const QPixmap& pixmap) {
        m_pixmap = pixmap;
        update();
    }
    const QPixmap& picture() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap m_pixmap;
};

// frmMain: menus, toolbar, the list bar panel, the background picture and
// the status bar; every module is opened from here through the gate.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Opens a module window after the gate grants the permission (no gate
    // when the permission is empty).
    void openEntry(const QString& permission, const QString& windowName);
    // The reminders window; byUser is false for the automatic opening.
    void openReminders(bool byUser);
    void openHelp();
    void startUpdater();
    void openAbout();
    void switchOperator();
    // Runs one of the two maintenance operations (they ask the gate themselves).
    void runOperation(const QString& name);

    // Loads the picture into the background area; false when it cannot be loaded.
    bool setBackground(const QString& path);
    void setKindergartenName(const QString& name);
    void setOperatorName(const QString& name);

    QFrame* listBarPanel() const { return iFaListBar; }
    QLabel* statusPanel(int n) const;
    StretchedPicture* background() const { return imgBack; }

Q_SIGNALS:
    // Every attempt to close the window, whatever the answer to the exit
    // question (the list bar writes its order back here).
    void closeAttempted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void loadSettings();
    void layoutArea();

    QToolBar* tbBar;
    QFrame* tbiLine;
    QFrame* iFaListBar;
    StretchedPicture* imgBack;
    QWidget* m_area;
    QLabel* m_panels[3];
    bool m_activated = false;
};
