#pragma once

#include "core/store/DbConnection.h"
#include "core/store/ProjectWizard.h"
#include "core/tree/TickTree.h"
#include "gui/shell/TBaseDlg.h"

#include <QHash>
#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableWidget;
class QTableWidgetItem;
class QTabWidget;
class QTreeView;

namespace tessel {

class Prompter;
class TSysSettingConfig;

/**
 * The new-project wizard: page 0 "选择模板" (specialty folders and their templates), page 1
 * "选择目录" (the template's structure with tick boxes), page 2 "填写工程信息" (project
 * information from the library). The work is ProjectWizard's and the tick rules TickTree's; this
 * window shows them. Messages and questions go through the Prompter.
 */
class TChoosetemplateDlg : public TBaseDlg
{
    Q_OBJECT
public:
    enum Page { ChooseTemplate = 0, ChooseStructure = 1, FillInformation = 2 };

    TChoosetemplateDlg(const TSysSettingConfig &settings, Prompter &prompter, QWidget *parent = nullptr);
    ~TChoosetemplateDlg() override;

    // Shows the wizard modally: the created project file, or an empty text when cancelled.
    static QString run(const TSysSettingConfig &settings, Prompter &prompter, QWidget *parent = nullptr);
    QString createdPath() const { return m_createdPath; }

    int page() const;
    QListWidget *specialtyList() const { return m_specialties; }
    QListWidget *templateList() const { return m_templates; }
    QLabel *emptyNotice() const { return m_emptyNotice; }
    QTreeView *structureView() const { return m_structure; }
    QStandardItemModel *structureModel() const { return m_structureModel; }
    QTableWidget *informationList() const { return m_information; }
    QPushButton *openOtherButton() const { return m_open; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *finishButton() const { return m_finish; }
    const ProjectWizard &wizard() const { return m_wizard; }
    const TickTree &ticks() const { return m_ticks; }
    // The suggested values of an information row (filled when the row is selected).
    QStringList valueOptions(int row) const { return m_options.value(row); }

    // "打开其他模板" without its file dialog: the chosen file goes on as a template.
    bool openTemplateFile(const QString &path);

public slots:
    void goNext();
    void goBack();
    void finishWizard();
    void openOtherTemplate();

private:
    void buildTemplatePage(QWidget *page);
    void buildStructurePage(QWidget *page);
    void buildInformationPage(QWidget *page);
    void showPage(int page);
    void updateButtons();
    void specialtyChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void listTemplates(const QString &folder);
    bool startFrom(const QString &templatePath);
    void loadStructure();
    void structureItemChanged(QStandardItem *item);
    void showTicks(const QList<int> &rows);
    void collapseExpandedSiblings(const QModelIndex &index);
    void loadInformation();
    void showInformation();
    void informationRowChanged(int row);
    void informationEdited(QTableWidgetItem *item);
    void commitInformationEditor();
    QList<bool> tickStates() const;
    void saveInformation();

    const TSysSettingConfig &m_settings;
    Prompter &m_prompter;
    ProjectWizard m_wizard;
    TickTree m_ticks;
    DbConnection m_library;
    QHash<int, QStringList> m_options;
    QString m_createdPath;
    bool m_syncing = false;

    QTabWidget *m_pages = nullptr;
    QListWidget *m_specialties = nullptr;
    QListWidget *m_templates = nullptr;
    QLabel *m_emptyNotice = nullptr;
    QTreeView *m_structure = nullptr;
    QStandardItemModel *m_structureModel = nullptr;
    QList<QStandardItem *> m_structureItems;
    QTableWidget *m_information = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_finish = nullptr;
};

} // namespace tessel
