// "Marevo map generator" (the map image's options) and "3D snapshot parameters": thin Qt
// dialogs over the members of MapImParas and Map3DParas. The caller sets the members, runs the
// dialog and reads them back; OK takes the controls into the members (a refused field keeps the
// dialog open), the close box ends as Cancel and then takes them. Controls are named by their
// resource ids ("1128"). The rules of which control shows and is enabled are in
// export/map_image_options.h.
#pragma once

#include "export/map_image_options.h"

#include <QDialog>
#include <map>

class DataExchange;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class ViewServices;

namespace platform {
class Prompts;
}

class CMapImParasDlg : public QDialog, public MapImParas {
public:
    explicit CMapImParasDlg(platform::Prompts& prompts, QWidget* parent = nullptr);

    //! Members into the controls (false), or the controls into the members (true): all fields
    //! or none; false when a field was refused (its message shown).
    bool DoDataExchange(bool save);
    //! The members into the controls, then the opening rules; 0 when the focus went to the
    //! map-name edit, else 1. Runs when the dialog is shown.
    int OnInitDialog();
    void accept() override;

    //! The control of a resource id; null for an id the dialog does not have.
    QWidget* Item(int id) const;

    //! Runs the dialog over a copy of `paras` and takes it over on OK.
    static bool Edit(ViewServices& services, MapImParas& paras);

protected:
    void showEvent(QShowEvent* event) override;

private:
    template <class T>
    T* Add(int id, T* widget);
    void OnCheckClicked(int id, QCheckBox* box);

    platform::Prompts& m_prompts;
    std::map<int, QWidget*> m_items;
    QButtonGroup* m_minorsRangeGroup = nullptr;
};

class CMap3DParasDlg : public QDialog, public Map3DParas {
public:
    explicit CMap3DParasDlg(platform::Prompts& prompts, QWidget* parent = nullptr);

    bool DoDataExchange(bool save);
    //! 0 when the focus went to the map-name edit, else 1.
    int OnInitDialog();
    void accept() override;
    //! Check box 1283: enables the map name with it.
    void OnScaleLegend();

    QCheckBox* LegendBox() const { return m_legendBox; }
    QLineEdit* NameEdit() const { return m_nameEdit; }
    QLabel* NameLabel() const { return m_nameLabel; }

    static bool Edit(ViewServices& services, Map3DParas& paras);

protected:
    void showEvent(QShowEvent* event) override;

private:
    platform::Prompts& m_prompts;
    QCheckBox* m_legendBox = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_nameEdit = nullptr;
};
