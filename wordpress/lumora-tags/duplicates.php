<?php
/**
 * One tag, one spelling: each tag's key of the same tag (the core's rules,
 * given to this server by the build) kept beside it in a table of its own,
 * the lookups by key and the site's groups answered from that table with
 * indexed queries, merged tags deleted only when nothing on the site
 * carries them, and the archive addresses of merged tags answering with a
 * redirect to the kept tag. Merging itself is the core's, in the browser
 * (Tools, Lumora duplicate tags) or in lumora-tags.
 *
 * @package Lumora_Tags
 */

defined( 'ABSPATH' ) || exit;

// Merged tags' slugs and the tag each was merged into: kept when the plugin
// is turned off, so the addresses redirect again when it is back.
const LUMORA_TAGS_MERGED = 'lumora_tags_merged';
// The version of the keys' table and of the rules its keys were made by;
// and whether every tag has its key.
const LUMORA_TAGS_KEYS_VERSION = 'lumora_tags_keys_version';
const LUMORA_TAGS_KEYS_FILLED  = 'lumora_tags_keys_filled';
// Tags given their keys a batch at a time, by WordPress's cron and by a
// lookup that finds some without one.
const LUMORA_TAGS_KEYS_BATCH = 1000;

/**
 * The keys' table: a tag's id and its key, compared code unit for code
 * unit, indexed by key; named as WordPress names its own tables, on the
 * site at hand ($wpdb->lumora_tag_keys).
 */
function lumora_tags_name_keys_table() {
	$GLOBALS['wpdb']->lumora_tag_keys = $GLOBALS['wpdb']->prefix . 'lumora_tag_keys';
}
lumora_tags_name_keys_table();
add_action( 'switch_blog', 'lumora_tags_name_keys_table' );

/**
 * A name's key: the core's rules, applied as the core applies them.
 *
 * @param string $name A tag's name.
 * @return string Its key.
 */
function lumora_tags_same_tag_key( $name ) {
	static $rules = null;
	if ( null === $rules ) {
		$rules = include __DIR__ . '/same-tag-rules.php';
	}
	$key   = '';
	$space = false;
	foreach ( preg_split( '//u', (string) $name, -1, PREG_SPLIT_NO_EMPTY ) as $char ) {
		$unit = mb_ord( $char, 'UTF-8' );
		foreach ( $rules as $rule ) {
			if ( $unit >= $rule[0] && $unit <= $rule[1] ) {
				$unit = $rule[3] ? $rule[2] + $unit - $rule[0] : $rule[2];
				break;
			}
		}
		if ( 0 === $unit ) {
			continue;
		}
		if ( 32 === $unit ) {
			$space = '' !== $key;
			continue;
		}
		$key  .= ( $space ? ' ' : '' ) . mb_chr( $unit, 'UTF-8' );
		$space = false;
	}
	return $key;
}

/**
 * A tag's key, of its name as shown (WordPress keeps "&" as an entity).
 *
 * @param string $name The name as stored.
 * @return string Its key.
 */
function lumora_tags_key_of_name( $name ) {
	return lumora_tags_same_tag_key( html_entity_decode( $name, ENT_QUOTES, 'UTF-8' ) );
}

/**
 * Makes the keys' table where it is missing or was made by other rules
 * (a new version of the plugin), emptied then, so that every key is made
 * again by the rules of this version; then fills it in the background.
 * Asked on every request: one comparison of an option WordPress has loaded.
 */
function lumora_tags_keys_ready() {
	$asset = lumora_tags_asset();
	if ( get_option( LUMORA_TAGS_KEYS_VERSION ) === $asset['keyRules'] ) {
		return;
	}
	global $wpdb;
	require_once ABSPATH . 'wp-admin/includes/upgrade.php';
	dbDelta(
		"CREATE TABLE $wpdb->lumora_tag_keys (
			term_id bigint(20) unsigned NOT NULL,
			tag_key varchar(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
			PRIMARY KEY  (term_id),
			KEY tag_key (tag_key(191))
		) {$wpdb->get_charset_collate()};"
	);
	$wpdb->query( "TRUNCATE TABLE $wpdb->lumora_tag_keys" ); // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- the plugin's own table, emptied for new rules
	update_option( LUMORA_TAGS_KEYS_FILLED, '', true );
	update_option( LUMORA_TAGS_KEYS_VERSION, $asset['keyRules'], true );
	lumora_tags_schedule_fill();
}
add_action( 'init', 'lumora_tags_keys_ready' );

/**
 * Fills the keys in the background, in WordPress's cron, once the request
 * that asks is over.
 */
function lumora_tags_schedule_fill() {
	if ( ! wp_next_scheduled( 'lumora_tags_fill_keys' ) ) {
		wp_schedule_single_event( time(), 'lumora_tags_fill_keys' );
	}
}

/**
 * Gives a batch of tags without a key theirs.
 *
 * @return int|false How many were given one, or false on a database error.
 */
function lumora_tags_fill_batch() {
	global $wpdb;
	$missing = $wpdb->get_results( // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- the plugin's own table, a batch at a time
		$wpdb->prepare(
			"SELECT t.term_id, t.name FROM $wpdb->terms t
			JOIN $wpdb->term_taxonomy tt ON tt.term_id = t.term_id AND tt.taxonomy = 'post_tag'
			LEFT JOIN $wpdb->lumora_tag_keys k ON k.term_id = t.term_id
			WHERE k.term_id IS NULL ORDER BY t.term_id LIMIT %d",
			LUMORA_TAGS_KEYS_BATCH
		)
	);
	if ( '' !== $wpdb->last_error ) {
		return false;
	}
	if ( ! $missing ) {
		return 0;
	}
	$values = array();
	foreach ( $missing as $tag ) {
		array_push( $values, $tag->term_id, lumora_tags_key_of_name( $tag->name ) );
	}
	// A key a hook wrote meanwhile is newer: it stays.
	$made = $wpdb->query( // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- the plugin's own table
		$wpdb->prepare( // phpcs:ignore WordPress.DB.PreparedSQLPlaceholders.ReplacementsWrongNumber -- two a tag
			"INSERT IGNORE INTO $wpdb->lumora_tag_keys (term_id, tag_key) VALUES " . implode( ',', array_fill( 0, count( $missing ), '(%d, %s)' ) ),
			$values
		)
	);
	return false === $made ? false : count( $missing );
}

/**
 * Gives every tag without a key its key, a batch at a time, so that a
 * lookup is correct whatever the background filling has reached. Memory
 * stays that of one batch.
 *
 * @param int $seconds At most this long (0: until done).
 * @return bool|null True when every tag has its key, null when time ran
 *                   out first, false on a database error.
 */
function lumora_tags_fill_keys( $seconds = 0 ) {
	if ( get_option( LUMORA_TAGS_KEYS_FILLED ) ) {
		return true;
	}
	$until = microtime( true ) + $seconds;
	do {
		$filled = lumora_tags_fill_batch();
		if ( false === $filled ) {
			return false;
		}
		if ( 0 === $filled ) {
			update_option( LUMORA_TAGS_KEYS_FILLED, '1', true );
			return true;
		}
	} while ( ! $seconds || microtime( true ) < $until );
	return null;
}

/**
 * WordPress's cron: some seconds of filling, then again until done.
 */
function lumora_tags_fill_in_background() {
	if ( null === lumora_tags_fill_keys( 20 ) ) {
		wp_schedule_single_event( time(), 'lumora_tags_fill_keys' );
	}
}
add_action( 'lumora_tags_fill_keys', 'lumora_tags_fill_in_background' );

/**
 * A tag made or renamed: its key now. A key that could not be written
 * leaves the table to the next lookup's filling.
 *
 * @param int $term_id The tag.
 */
function lumora_tags_keep_key( $term_id ) {
	global $wpdb;
	$term = get_term( $term_id, 'post_tag' );
	if ( ! $term instanceof WP_Term ) {
		return;
	}
	$kept = $wpdb->query( // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- the plugin's own table
		$wpdb->prepare(
			"INSERT INTO $wpdb->lumora_tag_keys (term_id, tag_key) VALUES (%d, %s) ON DUPLICATE KEY UPDATE tag_key = VALUES(tag_key)",
			$term->term_id,
			lumora_tags_key_of_name( $term->name )
		)
	);
	if ( false === $kept ) {
		update_option( LUMORA_TAGS_KEYS_FILLED, '', true );
	}
}
add_action( 'created_post_tag', 'lumora_tags_keep_key' );
add_action( 'edited_post_tag', 'lumora_tags_keep_key' );

/**
 * A tag deleted: its key goes.
 *
 * @param int $term_id The tag.
 */
function lumora_tags_forget_key( $term_id ) {
	global $wpdb;
	$wpdb->delete( $wpdb->lumora_tag_keys, array( 'term_id' => $term_id ), array( '%d' ) ); // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- the plugin's own table
}
add_action( 'delete_post_tag', 'lumora_tags_forget_key' );

/**
 * The site's tags whose keys are among these, each with its name as stored
 * and its count of published posts.
 *
 * @param string[] $keys Keys.
 * @return array|WP_Error The tags, or why not.
 */
function lumora_tags_tags_of_keys( $keys ) {
	global $wpdb;
	if ( false === lumora_tags_fill_keys() ) {
		return lumora_tags_database_error();
	}
	if ( ! $keys ) {
		return array();
	}
	$found = $wpdb->get_results( // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- the plugin's own table, an indexed query
		$wpdb->prepare(
			"SELECT t.term_id AS id, t.name, t.slug, tt.count, k.tag_key FROM $wpdb->lumora_tag_keys k
			JOIN $wpdb->term_taxonomy tt ON tt.term_id = k.term_id AND tt.taxonomy = 'post_tag'
			JOIN $wpdb->terms t ON t.term_id = k.term_id
			WHERE k.tag_key IN (" . implode( ',', array_fill( 0, count( $keys ), '%s' ) ) . ') ORDER BY k.tag_key, t.term_id',
			$keys
		)
	);
	if ( '' !== $wpdb->last_error ) {
		return lumora_tags_database_error();
	}
	return array_map(
		function ( $tag ) {
			return array(
				'id'    => (int) $tag->id,
				'name'  => $tag->name,
				'slug'  => $tag->slug,
				'count' => (int) $tag->count,
			);
		},
		$found
	);
}

/**
 * A lookup the database failed: never an empty answer, which would read as
 * "no other spelling".
 *
 * @return WP_Error The failure.
 */
function lumora_tags_database_error() {
	return new WP_Error( 'lumora_database', __( "The site's database did not answer the lookup.", 'lumora-tags' ), array( 'status' => 500 ) );
}

/**
 * The site's groups: every tag whose key another tag has, by key, a page at
 * a time.
 *
 * @param WP_REST_Request $request The page.
 * @return WP_REST_Response|WP_Error The page's tags, with WordPress's
 *                                   paging headers, or why not.
 */
function lumora_tags_duplicates( $request ) {
	global $wpdb;
	if ( false === lumora_tags_fill_keys() ) {
		return lumora_tags_database_error();
	}
	$keys = $wpdb->get_col( // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- the plugin's own table, one query over its index
		"SELECT k.tag_key FROM $wpdb->lumora_tag_keys k
		JOIN $wpdb->term_taxonomy tt ON tt.term_id = k.term_id AND tt.taxonomy = 'post_tag'
		GROUP BY k.tag_key HAVING COUNT(*) > 1"
	);
	if ( '' !== $wpdb->last_error ) {
		return lumora_tags_database_error();
	}
	$tags     = lumora_tags_tags_of_keys( $keys );
	$per_page = $request['per_page'];
	if ( is_wp_error( $tags ) ) {
		return $tags;
	}
	$response = rest_ensure_response( array_slice( $tags, ( $request['page'] - 1 ) * $per_page, $per_page ) );
	$response->header( 'X-WP-Total', (string) count( $tags ) );
	$response->header( 'X-WP-TotalPages', (string) (int) ceil( count( $tags ) / $per_page ) );
	return $response;
}

/**
 * The routes the core asks this site: the spellings of keys, the groups,
 * and merges.
 */
function lumora_tags_register_routes() {
	// Tags are public, but the lookups cost the database: for users who may
	// put tags on posts.
	$tagger = function () {
		return current_user_can( get_taxonomy( 'post_tag' )->cap->assign_terms );
	};
	// The tags of these keys: the core chooses among them and puts one on
	// instead of making another spelling.
	register_rest_route(
		'lumora-tags/v1',
		'/spellings',
		array(
			'methods'             => 'GET',
			'permission_callback' => $tagger,
			'args'                => array(
				'keys' => array(
					'type'     => 'array',
					'items'    => array( 'type' => 'string' ),
					'maxItems' => 1000,
					'required' => true,
				),
			),
			'callback'            => function ( $request ) {
				$found = lumora_tags_tags_of_keys( array_values( array_unique( $request['keys'] ) ) );
				if ( is_wp_error( $found ) ) {
					return $found;
				}
				return array_map(
					function ( $tag ) {
						unset( $tag['slug'] );
						return $tag;
					},
					$found
				);
			},
		)
	);
	register_rest_route(
		'lumora-tags/v1',
		'/duplicates',
		array(
			'methods'             => 'GET',
			'permission_callback' => $tagger,
			'args'                => array(
				'page'     => array(
					'type'    => 'integer',
					'minimum' => 1,
					'default' => 1,
				),
				'per_page' => array(
					'type'    => 'integer',
					'minimum' => 1,
					'maximum' => 1000,
					'default' => 500,
				),
			),
			'callback'            => 'lumora_tags_duplicates',
		)
	);
	// Merged tags deleted where nothing carries them, each merge recorded
	// first, so that the merged tags' slugs lead to the kept tags.
	register_rest_route(
		'lumora-tags/v1',
		'/merges',
		array(
			'methods'             => 'POST',
			'permission_callback' => function () {
				$cap = get_taxonomy( 'post_tag' )->cap;
				return current_user_can( $cap->manage_terms ) && current_user_can( $cap->delete_terms );
			},
			'args'                => array(
				'merges' => array(
					'type'     => 'array',
					'maxItems' => 1000,
					'required' => true,
					'items'    => array(
						'type'                 => 'object',
						'additionalProperties' => false,
						'properties'           => array(
							'keep'   => array(
								'type'     => 'integer',
								'minimum'  => 1,
								'required' => true,
							),
							'merged' => array(
								'type'     => 'array',
								'items'    => array(
									'type'    => 'integer',
									'minimum' => 1,
								),
								'maxItems' => 1000,
								'required' => true,
							),
						),
					),
				),
			),
			'callback'            => 'lumora_tags_merge',
		)
	);
}
add_action( 'rest_api_init', 'lumora_tags_register_routes' );

/**
 * Deletes each merged tag that nothing carries: in one transaction, every
 * object's relationship to it locked and counted (not its count, which is
 * published posts only), the merge recorded, the tag deleted. A tag
 * anything still carries stays, and the answer says which objects carry it.
 * Why a tag stayed is a word the core words for the user: kept-gone (the
 * tag it was to be merged into is not on the site), carried, database (the
 * database did not answer) or refused (WordPress would not delete it).
 *
 * @param WP_REST_Request $request The merges.
 * @return array What became of each merged tag.
 */
function lumora_tags_merge( $request ) {
	// The record's row, there before any merge locks it.
	add_option( LUMORA_TAGS_MERGED, array(), '', false );
	$answer = array();
	foreach ( $request['merges'] as $merge ) {
		$keep = get_term( $merge['keep'], 'post_tag' );
		foreach ( $merge['merged'] as $id ) {
			if ( ! $keep instanceof WP_Term ) {
				$answer[] = array(
					'id'      => $id,
					'deleted' => false,
					'why'     => 'kept-gone',
				);
				continue;
			}
			if ( $id !== $keep->term_id ) {
				$answer[] = lumora_tags_merge_one( $id, $keep );
			}
		}
	}
	return array( 'tags' => $answer );
}

/**
 * One merged tag deleted if nothing carries it, its merge recorded first.
 *
 * @param int     $id   The merged tag.
 * @param WP_Term $keep The tag it was merged into.
 * @return array What became of it.
 */
function lumora_tags_merge_one( $id, $keep ) {
	global $wpdb;
	$term = get_term( $id, 'post_tag' );
	if ( ! $term instanceof WP_Term ) {
		return array(
			'id'      => $id,
			'deleted' => true,
		);
	}
	$wpdb->query( 'START TRANSACTION' ); // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- the check and the delete are one
	// The tag itself, locked: a merge of it at once waits, then finds it gone.
	$here = $wpdb->get_var( // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- see above
		$wpdb->prepare( "SELECT term_taxonomy_id FROM $wpdb->term_taxonomy WHERE term_taxonomy_id = %d FOR UPDATE", $term->term_taxonomy_id )
	);
	if ( null === $here && '' === $wpdb->last_error ) {
		$wpdb->query( 'ROLLBACK' ); // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- the check and the delete are one
		clean_term_cache( $term->term_id, 'post_tag' );
		return array(
			'id'      => $id,
			'deleted' => true,
		);
	}
	// Every object's relationship to it, as no API gives them (its count is
	// published posts only); where there is none, the read locks the place
	// one would go, so that none is added until the tag is gone.
	$carriers = $wpdb->get_col( // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- see above
		$wpdb->prepare(
			"SELECT object_id FROM $wpdb->term_relationships WHERE term_taxonomy_id = %d ORDER BY object_id LIMIT 10 FOR UPDATE",
			$term->term_taxonomy_id
		)
	);
	if ( '' !== $wpdb->last_error || $carriers ) {
		$wpdb->query( 'ROLLBACK' ); // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- the check and the delete are one
		$carried = (int) $wpdb->get_var( // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- see above
			$wpdb->prepare( "SELECT COUNT(*) FROM $wpdb->term_relationships WHERE term_taxonomy_id = %d", $term->term_taxonomy_id )
		);
		$named   = array();
		foreach ( $carriers as $object ) {
			$post    = get_post( $object );
			$named[] = array(
				'id'     => (int) $object,
				'type'   => $post ? $post->post_type : '',
				'status' => $post ? $post->post_status : '',
			);
		}
		return array(
			'id'       => $id,
			'deleted'  => false,
			'why'      => $carriers ? 'carried' : 'database',
			'carried'  => $carried,
			'carriers' => $named,
		);
	}
	$recorded = lumora_tags_record_merge( $term, $keep );
	$deleted  = $recorded ? wp_delete_term( $term->term_id, 'post_tag' ) : false;
	if ( true !== $deleted ) {
		$wpdb->query( 'ROLLBACK' ); // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- the check and the delete are one
		wp_cache_delete( LUMORA_TAGS_MERGED, 'options' );
		return array(
			'id'      => $id,
			'deleted' => false,
			'why'     => 'refused',
		);
	}
	$wpdb->query( 'COMMIT' ); // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- the check and the delete are one
	wp_cache_delete( LUMORA_TAGS_MERGED, 'options' );
	return array(
		'id'      => $id,
		'deleted' => true,
	);
}

/**
 * Records a merge: the merged tag's slug, and those of tags merged into it
 * before, lead to the kept tag. The record's row is read locked and written
 * in the caller's transaction, so merges at once all keep theirs.
 *
 * @param WP_Term $term The merged tag.
 * @param WP_Term $keep The tag it was merged into.
 * @return bool Whether it was recorded.
 */
function lumora_tags_record_merge( $term, $keep ) {
	global $wpdb;
	$stored = $wpdb->get_var( // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- read locked, past any cache
		$wpdb->prepare( "SELECT option_value FROM $wpdb->options WHERE option_name = %s FOR UPDATE", LUMORA_TAGS_MERGED )
	);
	if ( null === $stored ) {
		return false;
	}
	$merged                = maybe_unserialize( $stored );
	$merged                = is_array( $merged ) ? $merged : array();
	$merged[ $term->slug ] = $keep->term_id;
	// Tags merged earlier into this one lead to the kept tag.
	foreach ( $merged as $slug => $id ) {
		if ( (int) $id === $term->term_id ) {
			$merged[ $slug ] = $keep->term_id;
		}
	}
	unset( $merged[ $keep->slug ] );
	return false !== $wpdb->update( // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- written in the same transaction
		$wpdb->options,
		array( 'option_value' => maybe_serialize( $merged ) ),
		array( 'option_name' => LUMORA_TAGS_MERGED )
	);
}

/**
 * A merged tag's archive (/tag/OLD-SLUG/ or ?tag=OLD-SLUG) moved for good to
 * the kept tag's.
 */
function lumora_tags_redirect_merged() {
	$slug = get_query_var( 'tag' );
	if ( ! is_404() || ! is_string( $slug ) || '' === $slug ) {
		return;
	}
	$merged = get_option( LUMORA_TAGS_MERGED, array() );
	$slug   = sanitize_title( urldecode( $slug ) );
	if ( ! is_array( $merged ) || ! isset( $merged[ $slug ] ) ) {
		return;
	}
	$link = get_term_link( (int) $merged[ $slug ], 'post_tag' );
	if ( is_string( $link ) ) {
		wp_safe_redirect( $link, 301 );
		exit;
	}
}
add_action( 'template_redirect', 'lumora_tags_redirect_merged' );

/**
 * Tools, Lumora duplicate tags: for users who may manage tags. The page is
 * a frame; tools.js lists the site's groups through the core and merges the
 * checked ones, as lumora-tags --duplicates --merge does.
 */
function lumora_tags_add_tools_page() {
	add_management_page(
		__( 'Lumora duplicate tags', 'lumora-tags' ),
		__( 'Lumora duplicate tags', 'lumora-tags' ),
		get_taxonomy( 'post_tag' )->cap->manage_terms,
		'lumora-duplicates',
		'lumora_tags_tools_page'
	);
}
add_action( 'admin_menu', 'lumora_tags_add_tools_page' );

/**
 * The Tools page's script.
 *
 * @param string $hook The admin page.
 */
function lumora_tags_enqueue_tools( $hook ) {
	if ( 'tools_page_lumora-duplicates' === $hook ) {
		lumora_tags_enqueue( 'tools', array() );
		wp_set_script_translations( 'lumora-tags-tools', 'lumora-tags', __DIR__ . '/languages' );
	}
}
add_action( 'admin_enqueue_scripts', 'lumora_tags_enqueue_tools' );

/**
 * Tools, Lumora duplicate tags: the frame that tools.js fills.
 */
function lumora_tags_tools_page() {
	if ( ! current_user_can( get_taxonomy( 'post_tag' )->cap->manage_terms ) ) {
		return;
	}
	?>
	<div class="wrap" id="lumora-tools">
		<h1><?php esc_html_e( 'Lumora duplicate tags', 'lumora-tags' ); ?></h1>
		<p id="lumora-duplicates-about"></p>
		<table id="lumora-duplicates" class="widefat striped">
			<thead><tr><th scope="col" id="lumora-duplicates-merge-column"></th><th scope="col" id="lumora-duplicates-keep-column"></th></tr></thead>
			<tbody></tbody>
		</table>
		<p>
			<button type="button" id="lumora-merge" class="button button-primary" disabled></button>
		</p>
		<div id="lumora-merge-progress" role="progressbar" aria-valuemin="0" aria-valuenow="0" aria-valuemax="0" hidden><span></span></div>
		<div id="lumora-duplicates-status" role="status"></div>
		<?php lumora_tags_backfill_section(); ?>
	</div>
	<?php
}
