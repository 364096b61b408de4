<?php
/*
 * Uninstalling: the site's options go (its keyword list, tag limits and the
 * merged tags' addresses), with the cache of its tags by key, and so do,
 * among each user's preferences, whether the user has met the panel and
 * whether it is open.
 */
defined( 'WP_UNINSTALL_PLUGIN' ) || exit;

foreach ( array( 'lumora_tags_keywords', 'lumora_tags_max_tags', 'lumora_tags_existing_only', 'lumora_tags_merged' ) as $lumora_tags_option ) {
	delete_option( $lumora_tags_option );
}
delete_transient( 'lumora_tags_keys' );

$lumora_tags_key = $GLOBALS['wpdb']->get_blog_prefix() . 'persisted_preferences';
foreach ( get_users( array( 'meta_key' => $lumora_tags_key, 'fields' => 'ID' ) ) as $lumora_tags_user ) {
	$lumora_tags_preferences = get_user_meta( $lumora_tags_user, $lumora_tags_key, true );
	if ( ! is_array( $lumora_tags_preferences ) ) {
		continue;
	}
	unset( $lumora_tags_preferences['lumora-tags'] );
	foreach ( array( 'openPanels', 'inactivePanels' ) as $lumora_tags_list ) {
		if ( isset( $lumora_tags_preferences['core/edit-post'][ $lumora_tags_list ] ) ) {
			$lumora_tags_preferences['core/edit-post'][ $lumora_tags_list ] = array_values(
				array_diff( $lumora_tags_preferences['core/edit-post'][ $lumora_tags_list ], array( 'lumora-tags/lumora' ) )
			);
		}
	}
	update_user_meta( $lumora_tags_user, $lumora_tags_key, $lumora_tags_preferences );
}
