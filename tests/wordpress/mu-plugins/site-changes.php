<?php
/*
 * Other users at work while a test runs, each while a test sets its option:
 *  - lumora_test_uneditable: a post no one may edit, as editorial-permission
 *    plugins refuse edit_post for a post;
 *  - lumora_test_delete_before_update: a tag deleted just before the first
 *    update of a post over the REST API;
 *  - lumora_test_tag_on_listing: [post, tag]: the tag put on the post just
 *    after the first listing of posts by tag;
 *  - lumora_test_tag_on_reading: a tag made just after the first page of
 *    every tag is read;
 *  - lumora_test_slow_merges: a merge held up for a second just before its
 *    merged tag is deleted, or its record written;
 *  - lumora_test_cut_batches: every answer of the batch route cut short in
 *    the middle of its JSON, as a PHP error mid-answer leaves it;
 *  - lumora_test_stop_after: N: the run over old posts stopped, as its Stop
 *    button stops it, as the site marks the Nth post it tags.
 */
add_filter(
	'map_meta_cap',
	function ( $caps, $cap, $user, $args ) {
		$post = (int) get_option( 'lumora_test_uneditable' );
		if ( $post && in_array( $cap, array( 'edit_post', 'delete_post' ), true ) && (int) ( $args[0] ?? 0 ) === $post ) {
			return array( 'do_not_allow' );
		}
		return $caps;
	},
	10,
	4
);

add_filter(
	'rest_pre_dispatch',
	function ( $result, $server, $request ) {
		$tag = (int) get_option( 'lumora_test_delete_before_update' );
		if ( $tag && 'POST' === $request->get_method() && preg_match( '#^/wp/v2/posts/\d+$#', $request->get_route() ) ) {
			delete_option( 'lumora_test_delete_before_update' );
			wp_delete_term( $tag, 'post_tag' );
		}
		return $result;
	},
	10,
	3
);

add_filter(
	'rest_post_dispatch',
	function ( $response, $server, $request ) {
		$change = get_option( 'lumora_test_tag_on_listing' );
		if ( is_array( $change ) && '/wp/v2/posts' === $request->get_route() && isset( $request['tags'] ) ) {
			delete_option( 'lumora_test_tag_on_listing' );
			wp_set_post_terms( $change[0], array( (int) $change[1] ), 'post_tag', true );
		}
		$name = get_option( 'lumora_test_tag_on_reading' );
		if ( $name && '/wp/v2/tags' === $request->get_route() && 'GET' === $request->get_method() && ! isset( $request['slug'] ) ) {
			delete_option( 'lumora_test_tag_on_reading' );
			wp_insert_term( $name, 'post_tag' );
		}
		return $response;
	},
	10,
	3
);

$lumora_test_slow = function ( $value = null ) {
	if ( get_option( 'lumora_test_slow_merges' ) ) {
		sleep( 1 );
	}
	return $value;
};
add_action( 'pre_delete_term', $lumora_test_slow );
add_filter( 'pre_update_option_lumora_tags_merged', $lumora_test_slow );

add_filter(
	'rest_pre_echo_response',
	function ( $result, $server, $request ) {
		if ( get_option( 'lumora_test_cut_batches' ) && '/batch/v1' === $request->get_route() ) {
			$json = wp_json_encode( $result );
			echo substr( $json, 0, (int) ( strlen( $json ) / 2 ) ); // phpcs:ignore WordPress.Security.EscapeOutput -- the fault under test
			exit;
		}
		return $result;
	},
	10,
	3
);

add_action(
	'added_post_meta',
	function ( $meta_id, $post, $key ) {
		$after = (int) get_option( 'lumora_test_stop_after' );
		if ( $after && '_lumora_tags_tagged' === $key ) {
			update_option( 'lumora_test_stop_after', $after - 1 );
			if ( 1 === $after ) {
				delete_option( 'lumora_test_stop_after' );
				$run            = get_option( 'lumora_tags_backfill' );
				$run['running'] = false;
				update_option( 'lumora_tags_backfill', $run, false );
			}
		}
	},
	10,
	3
);
