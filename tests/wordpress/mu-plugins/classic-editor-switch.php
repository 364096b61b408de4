<?php
/*
 * The block editor turned off as sites turn it off (the Classic Editor
 * plugin does it through this filter), while a test sets the option
 * lumora_test_classic_editor.
 */
add_filter(
	'use_block_editor_for_post',
	function ( $use ) {
		return get_option( 'lumora_test_classic_editor' ) ? false : $use;
	}
);
