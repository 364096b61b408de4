<?php
/*
 * The test site answers the list of posts as a hostile site would, while a
 * test sets the option lumora_test_hostile_paging: every page empty, and a
 * billion pages of a hundred billion posts.
 */
add_filter(
	'rest_post_dispatch',
	function ( $response, $server, $request ) {
		if ( get_option( 'lumora_test_hostile_paging' ) && '/wp/v2/posts' === $request->get_route() ) {
			$response->set_data( array() );
			$response->header( 'X-WP-Total', '100000000000' );
			$response->header( 'X-WP-TotalPages', '1000000000' );
		}
		return $response;
	},
	10,
	3
);
