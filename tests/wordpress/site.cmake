# The WordPress test site as a CTest fixture named WordPressSite: started in
# DIR before the tests that require it (with the plugin folder PLUGIN, when
# given, installed and active) unless it is up already, and stopped after
# them only if this run started it. The test command starts one site for
# every build, so each build's tests find it up.
function(lumora_wordpress_site dir)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/site.sh)
  add_test(NAME WordPressSiteStart COMMAND bash ${script} up ${dir} ${ARGN})
  add_test(NAME WordPressSiteStop COMMAND bash ${script} release ${dir})
  set_tests_properties(WordPressSiteStart PROPERTIES FIXTURES_SETUP WordPressSite TIMEOUT 120)
  set_tests_properties(WordPressSiteStop PROPERTIES FIXTURES_CLEANUP WordPressSite)
  # Tests that write to the site hold this file while they run.
  set(LUMORA_SITE_LOCK ${dir}/posts.lock PARENT_SCOPE)
endfunction()

# A test that writes to the site: it runs alone on the site, whichever
# build's test run it belongs to (tests of the site's posts count them).
function(lumora_site_test name timeout)
  add_test(NAME ${name} COMMAND flock ${LUMORA_SITE_LOCK} ${ARGN})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED WordPressSite TIMEOUT ${timeout}
                                          ENVIRONMENT LUMORA_WP_SITE=${site})
endfunction()
