<?php
/*
 * The test site refuses to change one post over the REST API while a test
 * sets the option lumora_test_refused_post to its id, as a site whose
 * editorial plugin locks a post would.
 */
add_filter(
	'rest_pre_insert_post',
	function ( $prepared, $request ) {
		$refused = (int) get_option( 'lumora_test_refused_post' );
		if ( $refused && $refused === (int) $request['id'] ) {
			return new WP_Error( 'lumora_test_locked', 'This post is locked.', array( 'status' => 403 ) );
		}
		return $prepared;
	},
	10,
	2
);
