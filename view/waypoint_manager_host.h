// The Waypoint Manager's host over the opening window's services: its prompts, profile, clock,
// key state and modal dialogs.
#pragma once

#include "view/view_services.h"
#include "waypoints/manager_host.h"

class ViewManagerHost : public WaypointManagerHost {
public:
    explicit ViewManagerHost(ViewServices& services) : m_services(services) {}
    platform::Prompts& GetPrompts() override { return m_services.GetPrompts(); }
    platform::Profile& GetProfile() override { return m_services.GetProfile(); }
    platform::Clock& GetClock() override { return m_services.GetClock(); }
    short GetKeyState(int virtualKey) override { return m_services.GetKeyState(virtualKey); }
    int RunDialog(QDialog& dialog) override { return m_services.RunDialog(dialog); }

private:
    ViewServices& m_services;
};
