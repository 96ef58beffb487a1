# The test files whose tests start threads, or hand work over between threads, in the program's
# own code or their own (map jobs, drawing threads, live links, the demo, tile loading, the
# community client, cross-thread prompts). They build into binaries of their own
# (test_<folder>[_<layer>]_threads, CTest label "threads"); the ThreadSanitizer run builds and
# runs those alone, the AddressSanitizer run runs everything. Every test binary checks that a
# test starting a thread of the program's own lies in a listed file (support/thread_check.cpp).
set(MAREVO_THREAD_TEST_FILES
  acquire/demo_replay_test.cpp
  acquire/live_feed_test.cpp
  acquire/nmea_sentences_test.cpp
  acquire/serial_link_test.cpp
  acquire/view_live_sidescan_test.cpp
  app/chart_index_area_test.cpp
  app/chart_index_test.cpp
  app/unbounded_input_test.cpp
  engine/depth_labels_test.cpp
  engine/map_job_identity_test.cpp
  layers/bkg_map_download_test.cpp
  layers/chart_layer_render_test.cpp
  layers/social_tile_maps_test.cpp
  layers/social_tiles_test.cpp
  live/live_end_to_end_test.cpp
  platform/held_profile_writes_test.cpp
  platform/messages_test.cpp
  platform/shared_array_threads_test.cpp
  platform/prompts_test.cpp
  render/view_render3d_test.cpp
  scenovar/scenovar_frame_test.cpp
  scenovar_internal/active_scene_test.cpp
  scenovar_internal/data_sources_test.cpp
  sonar/draw_thread_test.cpp
  sonar/live_step_test.cpp
  sonar/log_choosers_test.cpp
  sonar/raw_side_scan_test.cpp
  sonar/side_scan_lock_test.cpp
  sonar/side_scan_thread_test.cpp
  sonar/sonar_lab_threads_test.cpp
  view/map_dispatcher_test.cpp
  view/map_generation_test.cpp
  view/map_job_handover_test.cpp
  view/sample_chart_test.cpp
  view/view_community_test.cpp
  view/view_gamepad_test.cpp
  view/view_lifecycle_test.cpp
  view/view_mobile_map_test.cpp
)
