#pragma once

#include "core/exchange/ForeignImport.h"
#include "gui/shell/TBaseDlg.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace tessel {

class JetSource;
class Prompter;
class TSysSettingConfig;

/**
 * "导入创佳资料": a project file of the other package (".czl") becomes a new project. The
 * chosen file's tree is previewed; "确定" runs ForeignImport with the progress shown in the
 * dialog, where "取消" stops the tree step (the later steps still run on what came in). Before
 * "确定", "取消" closes without importing.
 */
class TImportCJZLDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TImportCJZLDlg(const TSysSettingConfig &settings, Prompter &prompter, QWidget *parent = nullptr);
    ~TImportCJZLDlg() override;

    // Opens a foreign file and shows its tree; false (the user told) when it cannot be read.
    bool loadFile(const QString &path);
    // The same with a source already open (tests give one held in memory).
    bool loadSource(std::unique_ptr<JetSource> source, const QString &path);
    void setTargetPath(const QString &path);
    QString sourcePath() const;
    QString targetPath() const;
    bool openAfterImport() const;

    QTreeWidget *tree() const { return m_tree; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *progressLabel() const { return m_progressText; }
    QCheckBox *openBox() const { return m_open; }
    bool isImporting() const { return m_importing; }
    const ForeignImport::FileResult &result() const { return m_result; }

    void accept() override;
    void reject() override;

    // The main window's command: true with the new project's path when it should be opened.
    static bool run(const TSysSettingConfig &settings, Prompter &prompter, QWidget *parent,
                    QString *openPath);

private:
    class DialogProgress;
    void chooseSource();
    void chooseTarget();
    void updateButtons();
    void setProgressText(const QString &text);

    const TSysSettingConfig &m_settings;
    Prompter &m_prompter;
    std::unique_ptr<JetSource> m_source;
    ForeignImport m_import;
    ForeignImport::FileResult m_result;
    QLineEdit *m_sourceEdit = nullptr;
    QLineEdit *m_targetEdit = nullptr;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_progressText = nullptr;
    QCheckBox *m_open = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_importing = false;
    bool m_cancelRequested = false;
};

} // namespace tessel
