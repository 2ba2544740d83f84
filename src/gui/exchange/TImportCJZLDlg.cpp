/*
 * Builds the dialog that previews a foreign project file's tree and turns it into a new project.
 * The ".." buttons lead to loadFile, which opens a JetFile and passes it to loadSource. loadSource
 * has ForeignImport load it, mirrors its rows into the tree and proposes a target path. accept
 * runs ForeignImport::importTo with a DialogProgress that writes into the dialog's label and pumps
 * events, so a "取消" click reaches reject, which sets m_cancelRequested for the progress to report
 * back as cancelled. m_importing gates the OK button and turns reject into a cancel request while
 * the import runs; run wraps the whole dialog for the main window.
 */
#include "gui/exchange/TImportCJZLDlg.h"

#include "core/exchange/JetFile.h"
#include "core/shell/Progress.h"
#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/ProjectFileName.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessel {

// The import's progress in the dialog's own text; pending events run after every row so that
// "取消" can be pressed.
class TImportCJZLDlg::DialogProgress : public Progress
{
public:
    // Holds a reference to the dialog; accept creates it on its stack for the length of the
    // importTo call only.
    explicit DialogProgress(TImportCJZLDlg &dialog) : m_dialog(dialog) {}
    // Keeps the step's caption and maximum and restarts the count, so each step shows its own
    // counter from zero.
    void begin(const QString &text, int maximum) override
    {
        m_text = text;
        m_maximum = maximum;
        m_value = 0;
        m_dialog.setProgressText(text);
    }
    // Example: after begin("导入节点", 40), the third step with text "A" shows "导入节点 3/40 A";
    // processEvents then lets a pending "取消" click reach reject between rows.
    void step(const QString &text) override
    {
        ++m_value;
        m_dialog.setProgressText(
            QStringLiteral("%1 %2/%3 %4").arg(m_text).arg(m_value).arg(m_maximum).arg(text));
        QApplication::processEvents();
    }
    void end() override {}
    // Reports the flag that reject sets while m_importing is true; it is cleared again at the
    // start of every import in accept.
    bool cancelled() const override { return m_dialog.m_cancelRequested; }

private:
    TImportCJZLDlg &m_dialog;
    QString m_text;
    int m_maximum = 0;
    int m_value = 0;
};

TImportCJZLDlg::TImportCJZLDlg(const TSysSettingConfig &settings, Prompter &prompter, QWidget *parent)
    : TBaseDlg(parent), m_settings(settings), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TImportCJZLDlg"));
    setWindowTitle(QStringLiteral("导入创佳资料"));
    setHeaderTitle(QStringLiteral("导入创佳资料"));

    auto *paths = new QGridLayout;
    // Builds one path row (label, read-only edit, ".." button), stores the new edit through the
    // reference and returns the button for connect; being read-only, the paths change only through
    // the pickers, loadSource or setTargetPath.
    const auto pathRow = [this, paths](int row, const QString &caption, const QString &name,
                                       QLineEdit *&edit) {
        paths->addWidget(new QLabel(caption, this), row, 0);
        edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        paths->addWidget(edit, row, 1);
        auto *button = new QPushButton(QStringLiteral(".."), this);
        button->setObjectName(name + QStringLiteral("Button"));
        button->setFixedWidth(32);
        paths->addWidget(button, row, 2);
        return button;
    };
    // pathRow assigns m_sourceEdit and m_targetEdit here; both must exist before updateButtons at
    // the end of the constructor reads their text.
    connect(pathRow(0, QStringLiteral("创佳资料文件:"), QStringLiteral("edtSource"), m_sourceEdit),
            &QPushButton::clicked, this, &TImportCJZLDlg::chooseSource);
    connect(pathRow(1, QStringLiteral("Wendle资料文件:"), QStringLiteral("edtTarget"), m_targetEdit),
            &QPushButton::clicked, this, &TImportCJZLDlg::chooseTarget);
    contentLayout()->addLayout(paths);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("lst1"));
    m_tree->setColumnCount(2);
    // Column 1 holds the row's 1-based flat order number, filled in by loadSource.
    m_tree->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("序号")});
    m_tree->setColumnWidth(0, 360);
    contentLayout()->addWidget(m_tree, 1);

    m_progressText = new QLabel(this);
    m_progressText->setObjectName(QStringLiteral("lblProgress"));
    contentLayout()->addWidget(m_progressText);

    auto *bottom = new QHBoxLayout;
    m_open = new QCheckBox(QStringLiteral("导入后是否打开文件"), this);
    m_open->setObjectName(QStringLiteral("chkOpen"));
    m_open->setChecked(true);
    bottom->addWidget(m_open);
    bottom->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    contentLayout()->addLayout(bottom);
    // accept and reject are overridden below, so both buttons go through the import and cancel
    // logic instead of closing directly.
    connect(m_ok, &QPushButton::clicked, this, &TImportCJZLDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &TImportCJZLDlg::reject);
    // No source is loaded yet, so this leaves OK disabled.
    updateButtons();
    resize(560, 600);
}

TImportCJZLDlg::~TImportCJZLDlg() = default;

QString TImportCJZLDlg::sourcePath() const
{
    return m_sourceEdit->text();
}

QString TImportCJZLDlg::targetPath() const
{
    return m_targetEdit->text();
}

bool TImportCJZLDlg::openAfterImport() const
{
    return m_open->isChecked();
}

void TImportCJZLDlg::setProgressText(const QString &text)
{
    m_progressText->setText(text);
}

void TImportCJZLDlg::updateButtons()
{
    // OK needs all four: no import running, a loaded source, and both paths non-empty.
    m_ok->setEnabled(!m_importing && m_source && !sourcePath().isEmpty() && !targetPath().isEmpty());
}

void TImportCJZLDlg::setTargetPath(const QString &path)
{
    m_targetEdit->setText(path);
    updateButtons();
}

void TImportCJZLDlg::chooseSource()
{
    const QString path = m_prompter.pickOpenFile(
        QStringLiteral("创佳资料文件"), QFileInfo(sourcePath()).path(), QStringLiteral("创佳资料 (*.czl)"));
    // An empty answer means the picker was cancelled; the current source and tree stay as they
    // were.
    if (!path.isEmpty())
        loadFile(path);
}

void TImportCJZLDlg::chooseTarget()
{
    const QString path = m_prompter.pickSaveFile(QStringLiteral("资料文件"), targetPath(),
                                                 QStringLiteral("资料文件 (*.zlpk)"));
    if (!path.isEmpty())
        setTargetPath(path);
}

bool TImportCJZLDlg::loadFile(const QString &path)
{
    setProgressText(QStringLiteral("正在加载文件,请稍候..."));
    // Paints the waiting text before the possibly long open blocks the event loop.
    QApplication::processEvents();
    auto file = std::make_unique<JetFile>();
    // On failure loadSource is never reached, so the previously loaded tree and source stay in
    // place.
    if (!file->open(path)) {
        setProgressText(QString());
        m_prompter.error(QStringLiteral("无法读取创佳资料文件：") + path + u'\n' + file->lastError());
        return false;
    }
    return loadSource(std::move(file), path);
}

bool TImportCJZLDlg::loadSource(std::unique_ptr<JetSource> source, const QString &path)
{
    // The old tree and source are dropped before loading, so a failed load leaves no source and
    // updateButtons disables OK.
    m_tree->clear();
    m_source.reset();
    m_sourceEdit->setText(path);
    QString error;
    if (!m_import.load(*source, &error)) {
        setProgressText(QString());
        m_sourceEdit->clear();
        updateButtons();
        m_prompter.error(QStringLiteral("这不是可导入的创佳资料文件：") + path + u'\n' + error);
        return false;
    }
    // The dialog owns the source only after a successful load; importTo reads from it later.
    m_source = std::move(source);
    QList<QTreeWidgetItem *> items;
    for (const ForeignImport::TreeRow &row : m_import.rows()) {
        // A row's parent is an index into the items already made, so rows must list a parent
        // before its children; a negative parent makes a top-level item.
        QTreeWidgetItem *parent = row.parent >= 0 ? items.at(row.parent) : nullptr;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, row.name);
        // The number is the row's position plus one: the first row shows 1, the fifth shows 5.
        item->setText(1, QString::number(items.size() + 1));
        items << item;
    }
    if (!items.isEmpty())
        items.first()->setExpanded(true);
    // Choosing a file again resets the new project's path.
    m_targetEdit->setText(ProjectFileName::replaceExtension(path));
    setProgressText(QStringLiteral("共 %1 个节点").arg(items.size()));
    updateButtons();
    return true;
}

void TImportCJZLDlg::accept()
{
    // Also guards a second accept while an import runs, or one before any file loads.
    if (m_importing || !m_source || targetPath().isEmpty())
        return;
    // A project already at the preset path is someone's work: replaced only when the user says so.
    if (QFileInfo::exists(targetPath()) &&
        m_prompter.ask(QStringLiteral("文件“%1”已存在，是否覆盖？").arg(targetPath()),
                       Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    // m_importing is set before updateButtons so OK goes disabled; the loop below keeps only "取消"
    // enabled so it can request cancelling.
    m_importing = true;
    m_cancelRequested = false;
    updateButtons();
    for (QWidget *w : findChildren<QPushButton *>())
        if (w != m_cancel)
            w->setEnabled(false);
    DialogProgress progress(*this);
    // The template is ForeignImport::TemplateFileName inside the configured template folder.
    const QString templatePath = QDir(m_settings.templateDir()).filePath(ForeignImport::TemplateFileName);
    m_result =
        m_import.importTo(*m_source, templatePath, m_settings.tempDir(), targetPath(), m_prompter, &progress);
    // The loop enables every button, including OK, so updateButtons must run after it to restore
    // the OK rule.
    m_importing = false;
    for (QWidget *w : findChildren<QPushButton *>())
        w->setEnabled(true);
    updateButtons();
    // Any status other than Imported shows the error and leaves the dialog open.
    if (m_result.status != ForeignImport::FileStatus::Imported) {
        setProgressText(QString());
        m_prompter.error(m_result.error);
        return;
    }
    QStringList notes;
    // treeComplete false means the tree step was cancelled part way; the dialog still accepts,
    // reporting how many nodes came in.
    if (!m_result.result.treeComplete)
        notes << QStringLiteral("导入已取消：已导入 %1 个节点。").arg(m_result.result.nodes);
    if (m_result.result.enciphered > 0)
        notes << QStringLiteral("%1 张表格是创佳加密格式，已原样保存，本系统无法打开它们。")
                     .arg(m_result.result.enciphered);
    if (!notes.isEmpty())
        m_prompter.inform(notes.join(u'\n'));
    TBaseDlg::accept();
}

void TImportCJZLDlg::reject()
{
    if (m_importing) {
        // During the tree step "取消" stops it; the import then finishes what came in.
        m_cancelRequested = true;
        setProgressText(QStringLiteral("正在取消..."));
        return;
    }
    // Not importing: "取消" simply closes the dialog.
    TBaseDlg::reject();
}

bool TImportCJZLDlg::run(const TSysSettingConfig &settings, Prompter &prompter, QWidget *parent,
                         QString *openPath)
{
    TImportCJZLDlg dialog(settings, prompter, parent);
    // exec blocks; the import itself runs inside accept.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Nothing is opened when the box was cleared or no file exists at the target path after the
    // import.
    if (!dialog.openAfterImport() || !QFileInfo::exists(dialog.targetPath()))
        return false;
    *openPath = dialog.targetPath();
    return true;
}

} // namespace tessel
