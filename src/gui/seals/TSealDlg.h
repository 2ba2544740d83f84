#pragma once

#include "core/shell/ProcessRunner.h"

#include "core/seals/SealBook.h"
#include "gui/shell/TBaseDlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tessel {

class Prompter;

/**
 * "电子印章管理": the register of seals and signatures with their pictures. Edits of the list
 * are kept until "确定" writes the register; pictures made here are written at once.
 *
 * The password field never shows a stored password. Left empty, "修改" keeps the seal's
 * password; typed, it replaces it; "无密码" takes the password away. For "增加" the typed
 * password (or none) is the new seal's.
 */
class TSealDlg : public TBaseDlg
{
    Q_OBJECT
public:
    // settingIni names the paint program; tempDir takes its working bitmap.
    TSealDlg(const QString &programDir, const QString &tempDir, const QString &settingIni, Prompter &prompter,
             QWidget *parent = nullptr);

    const SealBook &book() const { return m_book; }
    // How the paint program is run; a modal waiting window unless replaced (tests run it blocking).
    void setProgramRunner(ProgramRunner runner) { m_runner = std::move(runner); }
    int currentRow() const;

    void addSeal();
    void editSeal();
    void deleteSeal();
    void makePicture();
    void loadPicture();
    void writeSignature();
    void confirm();

private:
    SealBook::Fields fields() const;
    QString trimmedName() const;
    void refreshRow(int row);
    void showRow(int row);
    void showPicture(const QString &name);
    void updateStates();
    bool storeSignature(const QImage &signature);

    SealBook m_book;
    QString m_tempDir;
    QString m_settingIni;
    ProgramRunner m_runner;
    Prompter &m_prompter;
    bool m_applying = false;

    QTableWidget *m_list = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_company = nullptr;
    QLineEdit *m_duty = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_noPassword = nullptr;
    QLineEdit *m_remark = nullptr;
    QLabel *m_image = nullptr;
    QPushButton *m_make = nullptr;
    QPushButton *m_load = nullptr;
    QPushButton *m_sign = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace tessel
