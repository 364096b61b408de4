# The WordPress test site as a CTest fixture named WordPressSite: started in
# DIR before the tests that require it (with the plugin folder PLUGIN, when
# given, installed and active) and stopped after them, whatever they do.
function(lumora_wordpress_site dir)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/site.sh)
  add_test(NAME WordPressSiteStart COMMAND bash ${script} start ${dir} ${ARGN})
  add_test(NAME WordPressSiteStop COMMAND bash ${script} stop ${dir})
  set_tests_properties(WordPressSiteStart PROPERTIES FIXTURES_SETUP WordPressSite TIMEOUT 120)
  set_tests_properties(WordPressSiteStop PROPERTIES FIXTURES_CLEANUP WordPressSite)
endfunction()
