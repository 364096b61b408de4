# The WordPress test sites as CTest fixtures: lumora_wordpress_site(NAME DIR
# WORDPRESS [PLUGIN]) names a fixture NAME that starts the site in DIR, on
# the Debian WordPress tree WORDPRESS (fetched first where it is the pinned
# one of Debian unstable), with the plugin folder PLUGIN installed and
# active when given, before the tests that require it, unless it is up
# already; and stops it after them only if this run started it. The test
# command starts every site once for every build, so each build's tests
# find them up.
function(lumora_wordpress_site name dir tree)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/site.sh)
  add_test(NAME ${name}Start COMMAND bash ${script} up ${dir} ${tree} ${ARGN})
  add_test(NAME ${name}Stop COMMAND bash ${script} release ${dir})
  set_tests_properties(${name}Start PROPERTIES FIXTURES_SETUP ${name} TIMEOUT 120)
  set_tests_properties(${name}Stop PROPERTIES FIXTURES_CLEANUP ${name})
endfunction()

# A test that writes to the site in DIR of the fixture SITE: it runs alone
# on that site, whichever build's test run it belongs to (tests of the
# site's posts count them), holding the site's posts.lock.
function(lumora_site_test site dir name timeout)
  add_test(NAME ${name} COMMAND flock ${dir}/posts.lock ${ARGN})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${site} TIMEOUT ${timeout}
                                          ENVIRONMENT LUMORA_WP_SITE=${dir})
endfunction()
