#pragma once

#include "core/store/NodeKind.h"
#include "core/table/AutomaticStepCache.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

namespace tessel {

class ProjectSession;
class Workbook;

/**
 * The document shown beside the tree of one project window: the one owner of the shown node
 * (identifier, kind, name, flag), the template switches of the window and the node's Workbook.
 * Windows and the table editor read it; none keeps a copy of the node id.
 *
 * A node's workbook lives in its `main_FileStream`. show() decodes it in memory and runs the
 * automatic steps (old default margins, the inspection location); writeBack() encodes it and
 * stores it with its edit date and the project stamp in one transaction. Nothing goes through
 * a file. A write-back that fails keeps the workbook (and the edits) in memory; the caller tells
 * the user and keeps showing it, and a later writeBack() retries. Only discardEdits(), asked for
 * by the user, drops unstored edits.
 *
 * A stored workbook that cannot be decoded is shown as unreadable: the workbook is empty and
 * read-only, decodeError() says why, and writeBack() never stores anything for it, so its bytes
 * stay as they are.
 *
 * Edits of the user mark the project modified at once; the automatic steps of show() do not.
 */
class ProjectDocument : public QObject
{
    Q_OBJECT
public:
    enum class State { Empty, Shown, Unreadable };
    enum class WriteBack {
        NothingShown, // no document (or an unreadable one) is shown
        Unchanged,    // nothing to store
        Stored,       // stored (quietly when only automatic steps changed it)
        NodeGone,     // the node was deleted or hidden meanwhile; the edits are kept in memory
        Failed,       // a statement failed; the edits are kept in memory, error() says why
    };
    enum class Show {
        Shown,
        Unreadable, // shown as unreadable: read-only, nothing ever stored over it
        Nothing,    // not a template or table, or missing or hidden: nothing is shown
        Refused,    // unstored changes (write them back first), or busy
    };

    explicit ProjectDocument(ProjectSession &session, QObject *parent = nullptr);
    ~ProjectDocument() override;

    Workbook &workbook() { return *m_workbook; }
    const Workbook &workbook() const { return *m_workbook; }
    ProjectSession &session() { return m_session; }

    // ---- The shown node -------------------------------------------------------------------------
    State state() const { return m_state; }
    bool isShown() const { return m_state == State::Shown; }
    QString nodeId() const { return m_nodeId; }
    NodeKind kind() const { return m_kind; }
    QString nodeName() const { return m_name; }
    int nodeFlag() const { return m_flag; }
    QString decodeError() const { return m_decodeError; }
    // The table's place among its siblings (its number in numbering cells); -1 when not a table.
    int sequenceNumber() const { return m_sequenceNumber; }

    // ---- Template switches ----------------------------------------------------------------------
    void setTemplateMode(bool on);
    void setTemplateToggle(bool on);
    bool templateMode() const { return m_templateMode; }
    bool templateToggle() const { return m_templateToggle; }
    // True when the user may type into the shown document.
    bool isEditable() const;
    // The window's automatic numbering switch ("自动生成编号", on when the window opens); it takes
    // effect the next time a table is shown.
    void setNumberingOn(bool on) { m_numberingOn = on; }
    bool numberingOn() const { return m_numberingOn; }

    // ---- Showing and storing --------------------------------------------------------------------
    // While busy (an outside program works on the shown document) the shown node cannot change:
    // show() and clear() refuse.
    void setBusy(bool busy) { m_busy = busy; }
    bool isBusy() const { return m_busy; }

    // Shows the node (a template or table; anything else shows nothing). The shown document must
    // have been written back first: with unstored edits this refuses and changes nothing.
    Show show(const QString &nodeId);
    // Shows nothing (a directory is focused, the window closes); refused like show().
    bool clear();
    // Decodes the shown node again from the store, dropping the workbook in memory (after the
    // node's document was replaced by a command that stored first).
    Show reload();
    // The shown node was renamed: a table's inspection location follows the name.
    void nodeRenamed(const QString &name);
    // Stores the shown workbook into its node when it has unstored changes.
    WriteBack writeBack();
    // True when the workbook holds something the store does not have.
    bool hasUnstoredChanges() const;
    // Drops the unstored edits (the user chose to). The workbook stays as it is on screen until
    // the next show().
    void discardEdits();
    QString error() const { return m_error; }

    // The date written into main_EditDate (tests pin it).
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }
    // What showing a table reads from the project (values, runs, siblings), kept between shows.
    AutomaticStepCache &stepCache() { return m_stepCache; }
    // Decodes and stores counted, so that tests can see what a focus change costs.
    int decodeCount() const { return m_decodes; }
    int storeCount() const { return m_stores; }

signals:
    // Another node (or none) is shown; the editor resets its per-cell state.
    void shownChanged();
    // The template switches or the shown node changed who may edit.
    void editabilityChanged(bool editable);

private:
    Show showNode(const QString &nodeId);
    void applyAutomaticSteps(const QByteArray &document);
    void applyEditability();
    void forget();

    ProjectSession &m_session;
    Workbook *m_workbook = nullptr;
    State m_state = State::Empty;
    QString m_nodeId;
    NodeKind m_kind = NodeKind::Directory;
    QString m_name;
    int m_flag = 0;
    int m_sequenceNumber = -1;
    QString m_decodeError;
    QString m_error;
    bool m_templateMode = false;
    bool m_templateToggle = false;
    bool m_numberingOn = true;
    bool m_loading = false;
    bool m_busy = false;
    // The automatic steps changed the document: store it quietly even without edits.
    bool m_autoChanged = false;
    AutomaticStepCache m_stepCache;
    int m_decodes = 0;
    int m_stores = 0;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };
};

} // namespace tessel
