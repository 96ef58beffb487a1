# These tests bind the sonar streams' fixed UDP ports (50880..50886): one test at a time.
set(MAREVO_TEST_RESOURCE_LOCK marevo_enet_ports)
