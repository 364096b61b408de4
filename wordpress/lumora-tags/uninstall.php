<?php
/**
 * Uninstalling: on every site of a network, the site's options go (its
 * keyword list and its parsed rows, tag limits, the merged tags' addresses,
 * the state of its tags' keys, tagging on publish, the category map and the
 * background run) with the table of its tags' keys, the mark on each post
 * the site tagged and the events waiting in its cron; and, among each user's
 * editor preferences on that
 * site, whether the user has met the panel and whether it is open, under
 * the block editor's scope of any WordPress version. A preference of
 * another shape is left as it is.
 *
 * @package Lumora_Tags
 */

defined( 'WP_UNINSTALL_PLUGIN' ) || exit;

$lumora_tags_sites = is_multisite() ? get_sites(
	array(
		'fields' => 'ids',
		'number' => 0,
	)
) : array( get_current_blog_id() );
foreach ( $lumora_tags_sites as $lumora_tags_site ) {
	if ( is_multisite() ) {
		switch_to_blog( $lumora_tags_site );
	}
	foreach ( array( 'lumora_tags_keywords', 'lumora_tags_rows', 'lumora_tags_max_tags', 'lumora_tags_existing_only', 'lumora_tags_merged', 'lumora_tags_keys_version', 'lumora_tags_keys_filled', 'lumora_tags_auto', 'lumora_tags_category_rows', 'lumora_tags_default_rows', 'lumora_tags_backfill' ) as $lumora_tags_option ) {
		delete_option( $lumora_tags_option );
	}
	foreach ( array( 'lumora_tags_fill_keys', 'lumora_tags_backfill', 'lumora_tags_tag_published' ) as $lumora_tags_hook ) {
		wp_unschedule_hook( $lumora_tags_hook );
	}
	delete_post_meta_by_key( '_lumora_tags_tagged' );
	$GLOBALS['wpdb']->query( "DROP TABLE IF EXISTS {$GLOBALS['wpdb']->prefix}lumora_tag_keys" ); // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- the plugin's own table, once

	$lumora_tags_key   = $GLOBALS['wpdb']->get_blog_prefix() . 'persisted_preferences';
	$lumora_tags_users = get_users(
		array(
			'meta_key' => $lumora_tags_key, // phpcs:ignore WordPress.DB.SlowDBQuery.slow_db_query_meta_key -- once, on uninstalling
			'fields'   => 'ID',
			'blog_id'  => 0,
		)
	);
	foreach ( $lumora_tags_users as $lumora_tags_user ) {
		$lumora_tags_preferences = get_user_meta( $lumora_tags_user, $lumora_tags_key, true );
		if ( ! is_array( $lumora_tags_preferences ) ) {
			continue;
		}
		unset( $lumora_tags_preferences['lumora-tags'] );
		foreach ( array( 'core/edit-post', 'core' ) as $lumora_tags_scope ) {
			foreach ( array( 'openPanels', 'inactivePanels' ) as $lumora_tags_list ) {
				if ( isset( $lumora_tags_preferences[ $lumora_tags_scope ][ $lumora_tags_list ] ) &&
					is_array( $lumora_tags_preferences[ $lumora_tags_scope ][ $lumora_tags_list ] ) ) {
					$lumora_tags_preferences[ $lumora_tags_scope ][ $lumora_tags_list ] = array_values(
						array_diff( $lumora_tags_preferences[ $lumora_tags_scope ][ $lumora_tags_list ], array( 'lumora-tags/lumora' ) )
					);
				}
			}
		}
		update_user_meta( $lumora_tags_user, $lumora_tags_key, $lumora_tags_preferences );
	}

	if ( is_multisite() ) {
		restore_current_blog();
	}
}
