// "Project waypoint": the two offsets in whole metres over CProjectWpt. OK takes them when
// both are integers (else says so and stays open); Cancel leaves the members as they were.
#pragma once

#include "waypoints/project_wpt.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;

class CProjectWptDialog : public QDialog {
public:
    explicit CProjectWptDialog(CProjectWpt& data, QWidget* parent = nullptr);

    //! Members into the controls (false) or the controls into the members (true); false when
    //! an offset is not an integer.
    bool DoDataExchange(bool save);

    void accept() override;

private:
    CProjectWpt& m_data;
    QLabel* m_caption = nullptr;
    QLineEdit* m_north = nullptr;
    QLineEdit* m_east = nullptr;
};

//! The program's dialog for the manager's "Project".
bool RunProjectWptDialog(CProjectWpt& data, QWidget* parent,
                         const std::function<int(QDialog&)>& run);
